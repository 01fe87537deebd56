/*
 * Builds the YAML text of a whole image in one string, from top to bottom, without changing the
 * image. Each channel in use becomes a single line holding a flow map, while the VFOs, the FM
 * radio and the settings are written as indented blocks. Texts that YAML could misread go through
 * a quoting step first; words from the fixed option lists are written directly. Option texts are
 * looked up by position in the vocabulary, so its lists must be in the same order as the setting
 * tables.
 */
#include "configuration/Configuration.h"

#include "configuration/ConfigWords.h"
#include "configuration/YamlCpp.h"

#include "config/Version.h"
#include "image/Codecs.h"
#include "image/SettingFields.h"
#include "lists/ChannelList.h"

namespace varo {

using namespace configfile;

namespace {

// A value as YAML writes it: the fixed forms (frequencies, tones, on/off, numbers and
// list texts of letters, digits and spaces) as they are; any other text through
// yaml-cpp's emitter, which quotes and escapes what YAML would read otherwise.
bool PlainSafe(const std::string& t)
{
    // Each of these would change its meaning if left bare: nothing at all and null read as a null
    // value, outer blanks are dropped, and a leading dash can start a list entry.
    if (t.empty() || t.front() == ' ' || t.back() == ' ' || t.front() == '-' || Same(t, "null")) return false;
    // Colons, commas, braces, quotes and # are all outside this set. That matters most for
    // channels, whose values stand inside a flow map where a comma or brace would end them.
    for (char c : t)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == ' ' ||
              c == '.' || c == '/' || c == '+' || c == '(' || c == ')' || c == '-'))
            return false;
    return true;
}

// Names and the PTT ID code come here directly, without the PlainSafe test, so that a name such as
// 123 or off is still written as a string.
std::string Quoted(const std::string& t)
{
    YAML::Emitter e;
    e << YAML::DoubleQuoted << t;
    return e.c_str();
}

std::string Value(const std::string& t)
{
    return PlainSafe(t) ? t : Quoted(t);
}

struct Writer {
    std::string out;
    // An empty value leaves a bare key, which the deeper lines that follow fill as its map. An
    // empty text meant as a value must arrive already quoted.
    void Line(int indent, const std::string& key, const std::string& value)
    {
        out.append(std::size_t(indent), ' ');
        out += key;
        out += ':';
        if (!value.empty()) {
            out += ' ';
            out += value;
        }
        out += '\n';
    }
    // "{rx: 145.50000, tx: off, ...}"
    static void Pair(std::string& flow, const char* key, const std::string& value)
    {
        // The caller starts flow with the opening brace, so a length of 1 means no pair has been
        // written yet and no comma is due.
        flow += flow.size() > 1 ? ", " : "";
        flow += key;
        flow += ": ";
        flow += value;
    }
};

}  // namespace

std::string WriteConfiguration(const uint8_t* image, const BandLimits& limits, const ConfigVocabulary& words)
{
    uint8_t* bytes = const_cast<uint8_t*>(image);  // read only
    Writer w;
    w.out.reserve(32768);
    w.out = "# qx741 configuration: every setting of a radio but its calibration, as text.\n"
            "# Made by qx741 " +
            std::string(ProgramVersion()) +
            "; the keys are described in qx741-cli(1).\n"
            "# Band of this radio (set in the service mode, not by this file): " +
            BandComment(limits) + "\n";
    w.Line(0, ConfigurationVersionKey, std::to_string(ConfigurationVersion));

    const std::vector<int> inUse = ChannelsInUse(image);
    // A bare key with nothing below it would read as null, whereas {} is a map without entries.
    w.Line(0, "channels", inUse.empty() ? "{}" : "");
    for (int n : inUse) {
        const ChannelTextsOf t = ReadChannel(image, n, true);
        std::string flow = "{";
        Writer::Pair(flow, "rx", Value(t.rx));
        Writer::Pair(flow, "tx", Value(t.tx));
        Writer::Pair(flow, "rx_tone", Value(t.rxTone));
        Writer::Pair(flow, "tx_tone", Value(t.txTone));
        for (std::size_t i = 0; i < std::size(ChannelOptions); ++i)
            Writer::Pair(flow, ChannelOptions[i].key, (*ChannelOptions[i].values)[std::size_t(t.options[i])]);
        Writer::Pair(flow, "name", Quoted(t.name));
        flow += "}";
        w.Line(2, std::to_string(n), flow);
    }

    w.Line(0, "vfo", "");
    for (int v = 0; v < 2; ++v) {
        const int record = v == 0 ? VfoF1Record : VfoF2Record;
        const ChannelTextsOf t = ReadChannel(image, record, false);
        const ChannelRecord rec(bytes, record);
        w.Line(2, v == 0 ? "f1" : "f2", "");
        // A VFO is written even when its receive text is empty, and then shows off.
        w.Line(4, "rx", Value(t.rx.empty() ? std::string(NoFrequency) : t.rx));
        w.Line(4, "tx", Value(t.tx));
        w.Line(4, "rx_tone", Value(t.rxTone));
        w.Line(4, "tx_tone", Value(t.txTone));
        for (std::size_t i = 0; i < std::size(ChannelOptions); ++i)
            if (VfoShows(ChannelOptions[i].field))
                w.Line(4, ChannelOptions[i].key, (*ChannelOptions[i].values)[std::size_t(t.options[i])]);
        w.Line(4, "step", Value(ListText(words.steps, rec.StepIndex())));
    }

    Settings s(bytes);
    w.Line(0, "fm", "");
    w.Line(2, "frequency", Value(FmText(FmValue(image, FmFrequencyBase, 1))));
    w.Line(2, "work_mode", Value(ListText(words.fmWorkModes, s.RadiogramWorkMode())));
    // Collected before anything is written, because the channels line must already know whether
    // entries follow. A value above FmMaxValue marks an unused channel.
    std::vector<int> fmInUse;
    for (int n = 1; n <= FmChannelCount; ++n)
        if (FmValue(image, FmChannelBase, n) <= FmMaxValue) fmInUse.push_back(n);
    w.Line(2, "channels", fmInUse.empty() ? "{}" : "");
    for (int n : fmInUse)
        w.Line(4, std::to_string(n), FmValueToText(FmValue(image, FmChannelBase, n)));

    w.Line(0, "settings", "");
    // The settings the function page shows, then those it keeps without showing them.
    for (const bool hidden : {false, true}) {
        if (hidden) w.out += "  # not shown on the function page:\n";
        // The index i serves both SettingLists and words.settingLists. Filtering by hidden inside
        // the loop, rather than building a shorter list, keeps the two aligned.
        for (int i = 0; i < SettingListCount; ++i) {
            const SettingList& d = SettingLists[i];
            if (d.hidden == hidden)
                w.Line(2, SettingKey(d.id),
                       Value(ListText(words.settingLists[std::size_t(i)], (s.*d.get)())));
        }
        for (int i = 0; i < SettingCheckCount; ++i) {
            const SettingCheck& d = SettingChecks[i];
            if (d.hidden != hidden) continue;
            const int bit = (s.*d.get)() ? 1 : 0;
            // For an inverted check box a set bit is written as off: bit 1 gives index 0.
            w.Line(2, SettingKey(d.id), OffOn[std::size_t(d.inverted ? 1 - bit : bit)]);
        }
    }

    w.Line(0, "ptt_id_code", Quoted(DecodeDtmfDigits(PttIdCodeBytes(bytes))));
    w.Line(0, "power_on_name", Quoted(DecodeNameChars(PowerOnNameBytes(bytes), PowerOnNameSize)));
    return w.out;
}

}  // namespace varo
