// Time of a configuration export and import of a full image: 128 channels (every
// tone kind, simplex, split and receive-only), 24 FM channels, both VFOs and every
// setting. The import is timed onto a new document (every channel stored) and onto
// the image it came from (nothing changes), each including the reading of the
// English option texts. Prints the best and the mean of many runs.
#include "BenchTimes.h"
#include "config/Lang.h"
#include "configuration/Configuration.h"
#include "document/VaroDoc.h"
#include "image/Codecs.h"
#include "lists/ChannelList.h"
#include "lists/ChannelListRow.h"

#include <cstdio>
#include <string>
#include <vector>

using namespace varo;

namespace {

using Clock = BenchClock;

// Answers yes to each question and drops each notice, so the document can be set up with nobody at
// the screen.
class NoPrompts : public UserPrompts {
public:
    bool Confirm(const std::string&, const std::string&, const std::string&) override { return true; }
    void Notify(const std::string&, const std::string&, PromptIcon, const std::string&) override {}
};

}  // namespace

int main()
{
    SetProgramFolder(VARO_RES_DIR);
    // Set before the first LoadConfigVocabulary call, since the option texts it reads are the
    // English ones.
    g_languagePath = std::string(VARO_RES_DIR) + "/english.lang";
    CVaroDoc doc;
    NoPrompts prompts;
    bool noPrompt = true;
    doc.OnNewDocument(prompts, noPrompt);
    // Copied before any channel is filled in: the state each timed import onto a new document
    // starts from.
    const std::vector<uint8_t> fresh(doc.Image(), doc.Image() + ImageSize);
    const BandLimits lim = doc.Limits();
    // Receive takes entry n % 8 and transmit entry (n / 8) % 8, so 128 channels go through all 64
    // pairs twice. Channel 10 gets entry 2 (13) and entry 1 (9).
    const ToneIndex tones[] = {0, 9, 13, 51, 52, 155, 160, 30};
    for (int n = 1; n <= ChannelCount; ++n) {
        const int32_t rx = SnapToGrid((n % 2 ? 14400000 : 43000000) + n * 2500, lim);
        // The remainder of n by 4 picks the kind: 0 passes -1 for receive-only, 1 repeats rx for
        // simplex, 2 and 3 transmit 60000 above rx.
        StoreListFrequencies(doc.Image(), n, rx, n % 4 == 0 ? -1 : n % 4 == 1 ? rx : rx + 60000);
        ChannelRecord rec = doc.Record(n);
        rec.SetRxTone(tones[n % 8]);
        rec.SetTxTone(tones[(n / 8) % 8]);
        rec.SetNarrow(n % 3 == 0);
        rec.SetHighPower(n % 5 != 0);
        StoreListName(doc.Image(), n, "CH" + std::to_string(n) + "-RP");
    }
    for (int n = 1; n <= FmChannelCount; ++n)
        SetFmValue(doc.Image(), FmChannelBase, n, n * 17);
    // Both the source of each export and the bytes an import must reproduce.
    const std::vector<uint8_t> full(doc.Image(), doc.Image() + ImageSize);

    const int runs = 500;
    Figures exportTime, importNew, importSame;
    std::string text;
    size_t sink = 0;
    for (int i = 0; i < runs; ++i) {
        const auto t0 = Clock::now();
        // The vocabulary is loaded inside the timed span on purpose. The text of the last run is
        // what both imports below read.
        text = WriteConfiguration(full.data(), lim, LoadConfigVocabulary());
        exportTime.Add(Micros(Clock::now() - t0));
        sink += text.size();
    }
    std::vector<uint8_t> target;
    for (int i = 0; i < runs; ++i) {
        // Reset before the clock starts, so the copy is not counted.
        target = fresh;
        auto t0 = Clock::now();
        ConfigResult r =
            ApplyConfiguration(target.data(), lim, text, ConfigMode::Replace, {}, LoadConfigVocabulary());
        importNew.Add(Micros(Clock::now() - t0));
        // The text must bring back the full image byte for byte; otherwise the program ends with 1
        // and prints no figures.
        if (r.HasErrors() || target != full) return 1;
        // The target now equals the full image, so this second import has nothing to change, and a
        // reported change ends the program with 1.
        t0 = Clock::now();
        r = ApplyConfiguration(target.data(), lim, text, ConfigMode::Replace, {}, LoadConfigVocabulary());
        importSame.Add(Micros(Clock::now() - t0));
        if (r.changed) return 1;
        sink += r.notes.size();
    }
    std::printf("configuration of 128 channels, 24 FM channels, every setting: %zu bytes; %d runs each\n",
                text.size(), runs);
    std::printf("  export (WriteConfiguration)            best %8.1f us  mean %8.1f us\n", exportTime.best,
                exportTime.Mean());
    std::printf("  import onto a new document             best %8.1f us  mean %8.1f us\n", importNew.best,
                importNew.Mean());
    std::printf("  import onto the same image (no change) best %8.1f us  mean %8.1f us\n", importSame.best,
                importSame.Mean());
    std::printf("  target: under 5000 us each\n");
    return sink == 0 ? 1 : 0;
}
