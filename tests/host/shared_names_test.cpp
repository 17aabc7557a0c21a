// The names the program shares with its installers: the generated NSIS and WiX definitions carry
// the values the C++ takes from SharedNames.h, and the WiX side holds only what wixl writes
// correctly (ASCII).
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>

#include "SharedNames.h"
#include "Version.h"

namespace {

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// name -> value as written, quotes taken off.
std::map<std::string, std::string> Definitions(const std::string& text, const std::regex& line) {
  std::map<std::string, std::string> found;
  for (std::sregex_iterator it(text.begin(), text.end(), line), end; it != end; ++it)
    found[(*it)[1]] = (*it)[2].matched ? (*it)[2].str() : (*it)[3].str();
  return found;
}

std::map<std::string, std::string> NsisDefinitions() {
  static const std::regex line(R"re(!define (\w+) (?:"([^"]*)"|(\S+)))re");
  return Definitions(ReadFile(STUDYFENCE_GENERATED_DIR "/SharedNames.nsh"), line);
}

std::map<std::string, std::string> WixDefinitions() {
  static const std::regex line(R"re(<\?define (\w+) = (?:"([^"]*)"|(\S+)) \?>)re");
  return Definitions(ReadFile(STUDYFENCE_GENERATED_DIR "/SharedNames.wxi"), line);
}

struct Name {
  const char* installerName;
  std::string value;
};

std::string Number(std::uint64_t value) {
  return std::to_string(value);
}

TEST(SharedNames, NsisDefinitions_CarryTheValuesOfTheCxxSide) {
  const auto nsis = NsisDefinitions();
  const Name names[] = {
      {"PRODUCT", STUDYFENCE_PRODUCT_NAME},
      {"VERSION", STUDYFENCE_VERSION},
      {"VERSION_QUAD", STUDYFENCE_VERSION_QUAD},
      {"PUBLISHER", STUDYFENCE_PUBLISHER},
      {"SHORTCUT_FILE", STUDYFENCE_SHORTCUT_FILE},
      {"RESET_SHORTCUT_FILE", STUDYFENCE_RESET_SHORTCUT_FILE},
      {"PRODUCT_EXE_FILE", STUDYFENCE_PRODUCT_EXE_FILE},
      {"TWIN_EXE_FILE", STUDYFENCE_TWIN_EXE_FILE},
      {"RESET_SWITCH", STUDYFENCE_RESET_SWITCH},
      {"COPY_WINDOW_CLASS", STUDYFENCE_COPY_WINDOW_CLASS},
      {"COPY_MESSAGE", STUDYFENCE_COPY_MESSAGE},
      {"COPY_QUERY", Number(STUDYFENCE_COPY_QUERY)},
      {"COPY_ANSWER", Number(STUDYFENCE_COPY_ANSWER)},
      {"COPY_ANSWER_TIMEOUT_MS", Number(STUDYFENCE_COPY_ANSWER_TIMEOUT_MS)},
      {"SERVICE_NAME", STUDYFENCE_SERVICE_NAME},
      {"SERVICE_DISPLAY_NAME", STUDYFENCE_SERVICE_DISPLAY_NAME},
      {"SERVICE_DESCRIPTION", STUDYFENCE_SERVICE_DESCRIPTION},
      {"SERVICE_SWITCH", STUDYFENCE_SERVICE_SWITCH},
      {"SERVICE_RESTART_DELAY_MS", Number(STUDYFENCE_SERVICE_RESTART_DELAY_MS)},
      {"SERVICE_FAILURE_RESET_S", Number(STUDYFENCE_SERVICE_FAILURE_RESET_S)},
      {"SERVICE_PIPE", STUDYFENCE_SERVICE_PIPE},
      {"SERVICE_QUERY", Number(STUDYFENCE_SERVICE_QUERY)},
      {"SERVICE_ANY_SESSION", Number(STUDYFENCE_SERVICE_ANY_SESSION)},
      {"SERVICE_ANSWER", Number(STUDYFENCE_SERVICE_ANSWER)},
      {"SERVICE_ANSWER_TIMEOUT_MS", Number(STUDYFENCE_SERVICE_ANSWER_TIMEOUT_MS)},
      {"EVENT_SOURCE", STUDYFENCE_EVENT_SOURCE},
      {"PROTECTED_KEY", STUDYFENCE_PROTECTED_KEY},
      {"RUN_KEY", STUDYFENCE_RUN_KEY},
      {"RUN_KEY_WOW64", STUDYFENCE_RUN_KEY_WOW64},
      {"AUTORUN_VALUE", STUDYFENCE_AUTORUN_VALUE},
      {"LOGON_TASK", STUDYFENCE_LOGON_TASK},
      {"SETUP_MUTEX", STUDYFENCE_SETUP_MUTEX},
      {"MSI_MUTEX", STUDYFENCE_MSI_MUTEX},
      {"EXIT_PROGRAM_RUNS", Number(STUDYFENCE_EXIT_PROGRAM_RUNS)},
      {"STORE_PASSWORD_SWITCH", STUDYFENCE_STORE_PASSWORD_SWITCH},
      {"EXIT_PASSWORD_HASH_REFUSED", Number(STUDYFENCE_EXIT_PASSWORD_HASH_REFUSED)},
  };
  for (const Name& name : names) {
    SCOPED_TRACE(name.installerName);
    ASSERT_EQ(nsis.count(name.installerName), 1u);
    std::string written = nsis.at(name.installerName);
    // NSIS reads 0x... as a number as C++ does.
    if (written.rfind("0x", 0) == 0)
      written = Number(std::stoull(written, nullptr, 16));
    EXPECT_EQ(written, name.value);
  }
}

TEST(SharedNames, WixDefinitions_CarryTheValuesOfTheCxxSide_InAscii) {
  const auto wix = WixDefinitions();
  const Name names[] = {
      {"ProductName", STUDYFENCE_PRODUCT_NAME},
      {"Version", STUDYFENCE_VERSION_QUAD},
      {"Publisher", STUDYFENCE_PUBLISHER},
      {"HelperCheckSwitch", STUDYFENCE_HELPER_CHECK_SWITCH},
      {"HelperConfigureSwitch", STUDYFENCE_HELPER_CONFIGURE_SWITCH},
      {"HelperUnconfigureSwitch", STUDYFENCE_HELPER_UNCONFIGURE_SWITCH},
      {"ServiceName", STUDYFENCE_SERVICE_NAME},
      {"ServiceSwitch", STUDYFENCE_SERVICE_SWITCH},
      {"EventSource", STUDYFENCE_EVENT_SOURCE},
      {"StorePasswordSwitch", STUDYFENCE_STORE_PASSWORD_SWITCH},
  };
  for (const Name& name : names) {
    SCOPED_TRACE(name.installerName);
    ASSERT_EQ(wix.count(name.installerName), 1u);
    EXPECT_EQ(wix.at(name.installerName), name.value);
  }
}

// wixl 0.101 writes a string with any other character into a broken string table: the
// installed service and shortcuts came out with other strings' texts, or it crashed.
TEST(SharedNames, EverythingWixlReads_IsAscii) {
  for (const std::string& path : {std::string(STUDYFENCE_GENERATED_DIR "/SharedNames.wxi"),
                                  std::string(STUDYFENCE_SOURCE_DIR "/installer/StudyFence.wxs")}) {
    SCOPED_TRACE(path);
    const std::string text = ReadFile(path);
    ASSERT_FALSE(text.empty());
    for (std::size_t at = 0; at < text.size(); ++at)
      ASSERT_LT(static_cast<unsigned char>(text[at]), 0x80u) << "at byte " << at;
  }
}

}  // namespace
