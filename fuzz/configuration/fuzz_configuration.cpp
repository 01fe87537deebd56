// Feeds arbitrary bytes to the configuration reader and applies them to a new document
// and to a full one, replacing and merging. Nothing may crash or read out of bounds; a
// text with an error changes no byte; the calibration area never changes; and what was
// stored exports to a text that reads back onto the same image without a problem, a
// note or a changed byte.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "config/Lang.h"
#include "configuration/Configuration.h"
#include "document/VaroDoc.h"
#include "image/Codecs.h"
#include "lists/ChannelList.h"
#include "lists/ChannelListRow.h"

using namespace varo;

namespace {

class SilentPrompts : public UserPrompts {
public:
    bool Confirm(const std::string&, const std::string&, const std::string&) override { return true; }
    void Notify(const std::string&, const std::string&, PromptIcon, const std::string&) override {}
};

struct Bases {
    ConfigVocabulary words;
    BandLimits limits{};
    std::vector<std::vector<uint8_t>> images;
};

const Bases& TheBases()
{
    static const Bases bases = [] {
        SetProgramFolder(VARO_RES_DIR);
        g_languagePath = std::string(VARO_RES_DIR) + "/english.lang";
        Bases b;
        b.words = LoadConfigVocabulary();
        CVaroDoc doc;
        SilentPrompts prompts;
        bool noPrompt = true;
        doc.OnNewDocument(prompts, noPrompt);
        b.limits = doc.Limits();
        b.images.emplace_back(doc.Image(), doc.Image() + ImageSize);
        for (int n = 1; n <= ChannelCount; ++n) {
            StoreListFrequencies(doc.Image(), n, SnapToGrid(14400000 + 1250 * n, b.limits),
                                 n % 3 ? 14400000 : -1);
            StoreListName(doc.Image(), n, "CH" + std::to_string(n));
        }
        b.images.emplace_back(doc.Image(), doc.Image() + ImageSize);
        return b;
    }();
    return bases;
}

void Check(bool ok)
{
    if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const Bases& b = TheBases();
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    for (const std::vector<uint8_t>& base : b.images) {
        for (ConfigMode mode : {ConfigMode::Replace, ConfigMode::Merge}) {
            for (const ChannelLocks& locks : {ChannelLocks{}, ChannelLocks{true, true}}) {
                std::vector<uint8_t> img = base;
                const ConfigResult r = ApplyConfiguration(img.data(), b.limits, text, mode, locks, b.words);
                for (const ConfigNote& n : r.notes)
                    Check(!ConfigNoteText("f", n).empty() && n.line >= 1 && n.column >= 1);
                if (r.HasErrors()) {
                    Check(img == base && !r.changed);
                    continue;
                }
                Check(std::memcmp(img.data() + CalibrationAreaBegin, base.data() + CalibrationAreaBegin,
                                  CalibrationAreaEnd - CalibrationAreaBegin) == 0);
                const std::string out = WriteConfiguration(img.data(), b.limits, b.words);
                std::vector<uint8_t> again = img;
                const ConfigResult back = ApplyConfiguration(again.data(), b.limits, out, ConfigMode::Replace,
                                                             ChannelLocks{}, b.words);
                Check(!back.HasErrors() && back.notes.empty() && !back.changed && again == img);
            }
        }
    }
    return 0;
}
