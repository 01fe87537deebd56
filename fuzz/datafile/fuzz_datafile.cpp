// Feeds arbitrary bytes to the data-file parser and, through a temporary
// file, to the document's loading. Neither may crash, read out of bounds or
// leave the document in a state other than "loaded" or "new untitled".
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

#include "config/Lang.h"
#include "document/DataFile.h"
#include "document/VaroDoc.h"
#include "image/Codecs.h"

using namespace varo;

namespace {

class SilentPrompts : public UserPrompts {
public:
    bool Confirm(const std::string&, const std::string&, const std::string&) override { return true; }
    void Notify(const std::string&, const std::string& textKey, PromptIcon, const std::string&) override
    {
        lastText = textKey;
    }
    std::string lastText;
};

std::string g_fuzzFolder;

void RemoveFuzzFolder()
{
    ::unlink((g_fuzzFolder + "/input.pgm").c_str());
    ::unlink((g_fuzzFolder + "/setting.ini").c_str());
    ::rmdir(g_fuzzFolder.c_str());
}

std::string TempFolder()
{
    static std::string folder = [] {
        char templ[] = "/tmp/fuzz_datafile_XXXXXX";
        const char* p = ::mkdtemp(templ);
        if (!p) std::abort();
        // A model table, so loading also walks the table matching.
        const std::string ini = std::string(p) + "/setting.ini";
        if (FILE* f = std::fopen(ini.c_str(), "wb")) {
            std::fputs("[ModelInfo]\ndata0=6013401700400048\ndata1=60134017\ndata2=004\n", f);
            std::fclose(f);
        }
        SetProgramFolder(p);
        g_fuzzFolder = p;
        std::atexit(RemoveFuzzFolder);
        return std::string(p);
    }();
    return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    uint8_t header[FileHeaderSize];
    uint8_t image[ImageSize];
    std::memset(header, 0xAB, sizeof header);
    const bool parsed = ParseDataFile(data, size, header, image);
    // Only a whole file with the signature is a data file.
    if (parsed != (size >= size_t(DataFileSize) && HasDataFileSignature(data, size))) std::abort();

    const std::string path = TempFolder() + "/input.pgm";
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
        if (size) std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    CVaroDoc doc;
    SilentPrompts prompts;
    const bool opened = doc.OpenFile(path, prompts);
    if (opened != parsed) std::abort();
    if (!opened && !doc.PathName().empty()) std::abort();
    // Every view over the loaded bytes must stay in bounds.
    for (int r = 0; r < RecordCount; ++r) {
        ChannelRecord rec(doc.Image(), r);
        (void)rec.RxFreqText();
        (void)rec.TxOffsetText();
        (void)ToneLabel(rec.RxTone(), "");
        (void)ToneLabel(rec.TxTone(), "");
        (void)Frequency::Typed(rec.RxFreqText()).BandSide(doc.Limits());
    }
    for (int n = 1; n <= ChannelCount; ++n)
        (void)DecodeNameChars(ChannelNameBytes(doc.Image(), n), ChannelNameSize);
    doc.FixUpImage();
    return 0;
}
