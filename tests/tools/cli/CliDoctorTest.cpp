// qx741-cli doctor against the virtual radio: what it says and the exit status
// for each kind of problem; and the remedy lines of failed transfers.
#include "config/Lang.h"
#include "link/SerialPort.h"
#include "support/CliFixture.h"
#include "support/SimHelper.h"

#include <gtest/gtest.h>

#include <fstream>
#include <unistd.h>

using namespace varo;

namespace {

// A program folder with the language files and a radio on port 3 ("com" = 3);
// port 5 maps to a device that is not there, port 6 to a plain file.
struct DoctorBench : CliFixture {
    DoctorBench() { options.lang = "C"; }
    void Start(const std::vector<std::string>& simArgs)
    {
        WriteText(folder.File("plain"), "not a tty");
        StartRadios({simArgs}, FirstPort, {{5, folder.File("none5")}, {6, folder.File("plain")}});
        g_languagePath = folder.File("english.lang");
    }
    RadioSim& Sim() { return Radio(0); }
};

std::string ProcessName()
{
    std::ifstream in("/proc/self/comm");
    std::string name;
    std::getline(in, name);
    return name;
}

}  // namespace

TEST(CliDoctor, EachKindOfProblemHasItsTextAndStatus)
{
    struct Case {
        const char* name;
        std::vector<std::string> sim;
        std::vector<std::string> args;  // "DEV": the radio's device
        bool holdPort;                  // this test holds the radio's port
        int status;
        std::vector<std::string> parts;  // "DEV" stands for the radio's device
    } cases[] = {
        {"answers", {}, {"doctor"}, false, 0, {"DEV  COM3 (chosen)", "\u2713 radio answers on DEV (COM3)"}},
        {"answersNamed", {}, {"doctor", "DEV"}, false, 0, {"radio answers on DEV (COM3)"}},
        {"silent",
         {"--silent"},
         {"--port", "3", "doctor"},
         false,
         1,
         {"DEV (COM3) opens, but no radio answers on it.", "\u2192 switch the radio on",
          "\u2192 push the plug fully home", "\u2192 use a programming cable made for this radio",
          "No radio answered."}},
        {"shortIdent", {"--short-ident", "4"}, {"doctor"}, false, 2, {"identification is too short"}},
        {"busy", {}, {"doctor", "DEV"}, true, 75, {"DEV is busy: ", " (PID ", "kill "}},
        {"absent", {}, {"--port", "5", "doctor"}, false, 69, {"none5 does not exist.", "Plug the cable in"}},
        {"notATerminal", {}, {"--port", "6", "doctor"}, false, 74, {"plain is not a serial device."}},
        // --port takes a device path for doctor too, as for every verb that uses a port.
        {"answersPortPath", {}, {"--port", "DEV", "doctor"}, false, 0, {"radio answers on DEV (COM3)"}},
        {"notATerminalPortPath",
         {},
         {"--port", "/dev/null", "doctor"},
         false,
         74,
         {"/dev/null is not a serial device."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DoctorBench b;
        b.Start(c.sim);
        auto fill = [&](std::string s) {
            if (const size_t at = s.find("DEV"); at != std::string::npos) s.replace(at, 3, b.Sim().Device());
            return s;
        };
        std::vector<std::string> args;
        for (const std::string& a : c.args)
            args.push_back(fill(a));
        SerialPort holder;
        if (c.holdPort) {
            ASSERT_TRUE(holder.OpenDevice(b.Sim().Device(), 9600));
        }
        const CliResult r = b.Run(args);
        EXPECT_EQ(r.status, c.status) << r.out << r.err;
        for (const std::string& part : c.parts)
            EXPECT_NE(r.out.find(fill(part)), std::string::npos) << fill(part) << "\n" << r.out;
        if (c.holdPort) {
            // The holder is this test's own process, by name and PID.
            const std::string holderText = ProcessName() + " (PID " + std::to_string(::getpid()) + ")";
            EXPECT_NE(r.out.find(holderText), std::string::npos) << holderText << "\n" << r.out;
        }
        if (c.status == 0) {
            // The probe ended the radio's programming mode: a read follows at once.
            const CliResult read = b.Run({"read", b.folder.File("after.pgm")});
            EXPECT_EQ(read.status, 0) << read.err;
        }
    }
}

TEST(CliDoctor, UsageErrors)
{
    DoctorBench b;
    b.Start({});
    for (const std::vector<std::string>& args : {std::vector<std::string>{"doctor", "a", "b"},
                                                 {"--port", "3", "doctor", "x"},
                                                 {"--port", "/dev/null", "doctor", "x"},
                                                 {"doctor", "--bogus"},
                                                 {"--trace", b.folder.File("t"), "doctor"}}) {
        const CliResult r = b.Run(args);
        EXPECT_EQ(r.status, 64) << r.err;
    }
    // The usage offers only what the verb takes: no --trace for doctor.
    const CliResult help = b.Run({"--help"});
    const size_t line = help.out.find("] doctor [DEVICE]");
    ASSERT_NE(line, std::string::npos) << help.out;
    const size_t start = help.out.rfind('\n', line) + 1;
    EXPECT_EQ(help.out.substr(start, line - start + 1), "       qx741-cli [--folder DIR] [--port N]")
        << help.out;
}

// A failed read names the device and says what to do, after the cause.
TEST(CliDoctor, FailedTransfersSayCauseThenRemedy)
{
    const struct {
        std::vector<std::string> sim;
        int status;
        const char* cause;
        const char* remedy;
    } cases[] = {
        {{"--silent"}, 1, "IDS_CHECK_NOANSWER", "IDS_CHECK_NOANSWER_FIX2"},
        {{"--short-ident", "4"}, 2, "IDS_CHECK_SHORTIDENT", "IDS_CHECK_SHORTIDENT_FIX1"},
        {{"--incomplete-at", "0x500"}, 5, "IDS_CHECK_READFAIL", "IDS_CHECK_BLOCK_FIX"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cause);
        DoctorBench b;
        b.Start(c.sim);
        const CliResult r = b.Run({"read", b.folder.File("out.pgm")});
        EXPECT_EQ(r.status, c.status) << r.err;
        const std::string cause = FillLangArgs(GetLangText(c.cause), {b.Sim().Device()});
        const std::string remedy = GetLangText(c.remedy);
        const size_t at = r.err.find("qx741-cli: " + cause + "\n");
        ASSERT_NE(at, std::string::npos) << cause << "\n" << r.err;
        EXPECT_NE(r.err.find("qx741-cli:   \u2192 " + remedy + "\n", at), std::string::npos) << r.err;
    }
    // A port that cannot be opened: the system's reason, then its remedy.
    DoctorBench b;
    b.Start({});
    const CliResult r = b.Run({"--port", "5", "read", b.folder.File("out.pgm")});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err.rfind("qx741-cli: " + b.folder.File("none5") + " does not exist.\nqx741-cli:   \u2192 " +
                              FillLangArgs(
                                  GetLangText("IDS_CHECK_ABSENT_FIX"),
                                  {MenuPathText({"Menu_Setting", "Menu_Setting_Port", "IDS_PORT_DEVICES"})}) +
                              "\n",
                          0),
              0u)
        << r.err;
    // Several radios: one result line each on standard output, the remedy on stderr.
    const CliResult fleet = b.Run({"read", "--ports", "3,5", b.folder.File("")});
    EXPECT_EQ(fleet.status, 1) << fleet.out << fleet.err;
    EXPECT_EQ(fleet.out.rfind("COM3 " + b.Sim().Device() + ": ", 0), 0u) << fleet.out;
    EXPECT_NE(fleet.out.find("\nCOM5 " + b.folder.File("none5") + ": " + b.folder.File("none5") +
                             " does not exist.\n"),
              std::string::npos)
        << fleet.out;
    EXPECT_NE(fleet.err.find(
                  "qx741-cli: COM5 " + b.folder.File("none5") + ": \u2192 " +
                  FillLangArgs(GetLangText("IDS_CHECK_ABSENT_FIX"),
                               {MenuPathText({"Menu_Setting", "Menu_Setting_Port", "IDS_PORT_DEVICES"})}) +
                  "\n"),
              std::string::npos)
        << fleet.err;
}
