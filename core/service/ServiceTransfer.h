#pragma once
// The service mode's own exchanges with the radio and its band-limit rules. All of
// it runs synchronously on the caller's thread over the application's one port;
// questions and messages go through UserPrompts.
#include <cstdint>
#include <string>
#include <vector>

namespace varo {

class CVaroDoc;
class SerialPort;
class UserPrompts;

// Bytes of the 20-byte tuning frame for calibration position p with value v;
// false (frame untouched) for positions that have no tuning frame (p < 0 or p >= 38).
bool BuildTuningFrame(int p, uint8_t value, uint8_t out20[20]);

// Positions from which no tuning frame is sent.
constexpr int TuningPositionCount = 38;

class ServiceTransfer {
public:
    // settingsPath empty = g_settingsPath (the "com"/"searchcom" keys and the port map).
    ServiceTransfer(CVaroDoc& doc, SerialPort& port, UserPrompts& prompts,
                    const std::string& settingsPath = {});

    // Handshake, port search and identification; on failure closes the port and
    // shows IDS_ERROR_PORTCONN or IDS_ERROR_TYPE.
    bool ServiceConnect();

    // Sends the tuning frame of position p (nothing for p >= 38) and waits up to
    // 50 ms for one byte, which is discarded.
    void SendTuningValue(int p);

    // The five buttons of the service dialog. Each returns true when the whole
    // exchange succeeded. selected = the list position selected now.
    bool StartLiveTuning(int selected);
    bool ReadAll();
    bool WriteAll();
    bool ReadCalibrationAndBand();
    bool WriteCalibrationAndBand();
    // When the dialog closes: ends live tuning on the radio if it is on.
    void EndLiveTuning();

    bool LiveTuning() const { return m_liveTuning; }
    // The backup file the last read or pre-write backup saved ("" = none yet).
    const std::string& LastBackup() const { return m_lastBackup; }

private:
    bool BackupCalibrationArea();
    void KeepReadBackup(const std::string& label);
    // Reads [from, to) into out + from, each block with the normal read's checks and
    // acknowledged; -1 when all arrived, else the address of the block that still
    // failed after three tries (nothing after it is asked for).
    int ReadChecked(int from, int to, uint8_t* out);
    // ReadChecked into a copy; only a complete read is stored into the image. A
    // failure closes the port and names the block.
    bool ReadRange(int from, int to);
    bool WriteRange(int from, int to);
    bool ReadSession(int from);
    bool WriteSession(int from);
    void StopLiveTuningBeforeWrite();
    void AfterReadChanged(const std::vector<uint8_t>& before);

    CVaroDoc& m_doc;
    SerialPort& m_port;
    UserPrompts& m_prompts;
    std::string m_settingsPath;
    bool m_liveTuning = false;
    std::string m_lastBackup;
};

// ---- Calibration list -------------------------------------------------------

// Names of the calibration items: section "TestData" of the current language
// file, keys "0", "1", ... up to the first missing or empty one, each cut to 29
// bytes. Only as many as there are calibration positions inside the image are
// returned, so a long language file can never address bytes outside it.
std::vector<std::string> CalibrationItemNames();
// "<name>-(<value>)".
std::string CalibrationLine(const std::string& name, int value);
// Stores a calibration value and, when the byte changed, marks the document
// modified (an edit that was not marked would be lost without a question on New,
// Open or Exit).
void CommitCalibrationValue(CVaroDoc& doc, int position, int value);

// ---- Band limits ------------------------------------------------------------

// The four band-limit texts, in the order of the service dialog's edits.
struct BandTexts {
    std::string VhfLow, VhfHigh, UhfLow, UhfHigh;
};

// Model entry "data0" (16 characters) for the texts; false when neither band is
// complete (then "data0" is not to be written).
bool BuildModelEntry(const BandTexts& texts, std::string& entry);

// The texts the radio's BandInfo (image 0xF00-0xF07) stands for.
BandTexts BandTextsFromImage(const uint8_t* image);

// Writes "showVMIN0" ... "showUMAX0" and (when it can be built) "data0" to the
// settings file. All or nothing: when a write fails, the keys already written get
// their old values back and error holds "<path>: <reason>".
bool WriteBandSettings(const BandTexts& texts, const std::string& settingsPath, std::string* error);

// Reads the four texts back from the settings file ("" when missing).
BandTexts ReadBandSettings(const std::string& settingsPath);

enum class BandStoreResult { Stored, Cancelled, Failed };

// The band-limit store of the service dialog: asks IDS_CONFIRM_FREQ; then writes
// the settings; only when that succeeded clears 0x000-0xF0F, applies model entry
// 0, derives the band limits, marks the document modified and updates the views.
// A failed write is reported (IDS_ERROR with path and reason) and changes nothing.
BandStoreResult StoreBandLimits(CVaroDoc& doc, const BandTexts& texts, UserPrompts& prompts,
                                const std::string& settingsPath = {});

// After the calibration area was read: the band texts from the document's image
// into the settings file ("data0" too); then the document derives its band limits
// from the new entry and updates the views. A failed write is reported and changes
// nothing.
bool StoreBandLimitsFromImage(CVaroDoc& doc, UserPrompts& prompts, const std::string& settingsPath = {});

}  // namespace varo
