// The export's file written for real: a new file, one replaced whatever it held, and a folder
// under the chosen name refused. A symbolic link there shows nothing under Wine 8: it replaces
// the link itself with CREATE_ALWAYS whether or not FILE_FLAG_OPEN_REPARSE_POINT is given.
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "winapi/Win32FileWriter.h"

namespace {

namespace fs = std::filesystem;

constexpr char kExport[] = "\xEF\xBB\xBF时间,编号,事件,次数,内容\r\n";

std::string FileText(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteText(const fs::path& file, const std::string& text) {
  std::ofstream(file, std::ios::binary) << text;
}

class ExportFileTest : public testing::Test {
 protected:
  void SetUp() override {
    wchar_t temp[MAX_PATH];
    base_ = fs::path(std::wstring(temp, GetTempPathW(MAX_PATH, temp))) / L"export_file_test";
    std::error_code ignored;
    fs::remove_all(base_, ignored);
    ASSERT_TRUE(fs::create_directories(base_));
  }
  void TearDown() override {
    std::error_code ignored;
    fs::remove_all(base_, ignored);
  }

  fs::path base_;
  winapi::Win32FileWriter writer_;
};

TEST_F(ExportFileTest, NewFile_WrittenAsGiven) {
  const fs::path file = base_ / L"记录.csv";
  EXPECT_EQ(writer_.Replace(file.wstring(), kExport), winapi::kWriteDone);
  EXPECT_EQ(FileText(file), kExport);
}

TEST_F(ExportFileTest, LongerFileThere_ReplacedNotOverwrittenInPart) {
  const fs::path file = base_ / L"记录.csv";
  WriteText(file, std::string(200, 'x'));
  EXPECT_EQ(writer_.Replace(file.wstring(), kExport), winapi::kWriteDone);
  EXPECT_EQ(FileText(file), kExport);
}

TEST_F(ExportFileTest, Folder_Refused) {
  const fs::path folder = base_ / L"记录.csv";
  ASSERT_TRUE(fs::create_directory(folder));
  EXPECT_NE(writer_.Replace(folder.wstring(), kExport), winapi::kWriteDone);
  EXPECT_TRUE(fs::is_directory(folder));
}

}  // namespace
