// The logon task's XML definition: each element that decides whether Windows starts the program at
// logon, elevated, and keeps it running. Wine keeps too little of a registration to check it there.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "settings/LogonTask.h"

namespace {

constexpr wchar_t kSid[] = L"S-1-5-21-1004336348-1177238915-682003330-1001";
constexpr wchar_t kPath[] = L"C:\\Program Files\\学习 栅栏\\Tom & Jerry's\\StudyFence.exe";
constexpr wchar_t kEscapedPath[] =
    L"C:\\Program Files\\学习 栅栏\\Tom &amp; Jerry&apos;s\\StudyFence.exe";

// The text inside the element reached through the nested tags, or nothing when one is missing.
std::optional<std::wstring> ElementText(std::wstring xml, const std::vector<const wchar_t*>& tags) {
  for (const wchar_t* tag : tags) {
    const std::wstring name(tag);
    std::size_t open = xml.find(L"<" + name + L">");
    std::size_t start = open + name.size() + 2;
    if (open == std::wstring::npos) {
      open = xml.find(L"<" + name + L" ");
      if (open == std::wstring::npos)
        return std::nullopt;
      start = xml.find(L'>', open) + 1;
    }
    const std::size_t close = xml.find(L"</" + name + L">", start);
    if (close == std::wstring::npos)
      return std::nullopt;
    xml = xml.substr(start, close - start);
  }
  return xml;
}

struct ElementCase {
  const char* name;
  std::vector<const wchar_t*> tags;
  const wchar_t* text;
};

TEST(LogonTaskXmlTest, LogonTaskXml_HoldsEachElementThatMatters) {
  const std::wstring xml = settings::LogonTaskXml(kSid, kPath);
  for (const ElementCase& c : {
           ElementCase{"trigger for the user", {L"Triggers", L"LogonTrigger", L"UserId"}, kSid},
           ElementCase{"trigger enabled", {L"Triggers", L"LogonTrigger", L"Enabled"}, L"true"},
           ElementCase{"principal", {L"Principals", L"Principal", L"UserId"}, kSid},
           ElementCase{"interactive token",
                       {L"Principals", L"Principal", L"LogonType"},
                       L"InteractiveToken"},
           ElementCase{"elevated", {L"Principals", L"Principal", L"RunLevel"}, L"HighestAvailable"},
           ElementCase{"exact path", {L"Actions", L"Exec", L"Command"}, kEscapedPath},
           ElementCase{"no time limit", {L"Settings", L"ExecutionTimeLimit"}, L"PT0S"},
           ElementCase{"starts on battery", {L"Settings", L"DisallowStartIfOnBatteries"}, L"false"},
           ElementCase{"runs on battery", {L"Settings", L"StopIfGoingOnBatteries"}, L"false"},
           ElementCase{"one instance", {L"Settings", L"MultipleInstancesPolicy"}, L"IgnoreNew"},
           ElementCase{"task enabled", {L"Settings", L"Enabled"}, L"true"},
           ElementCase{"normal priority", {L"Settings", L"Priority"}, L"4"},
       }) {
    SCOPED_TRACE(c.name);
    std::vector<const wchar_t*> tags{L"Task"};
    tags.insert(tags.end(), c.tags.begin(), c.tags.end());
    EXPECT_EQ(ElementText(xml, tags), std::wstring(c.text));
  }
}

TEST(LogonTaskXmlTest, LogonTaskXml_DeclaresTheTaskSchemaInUtf16) {
  const std::wstring xml = settings::LogonTaskXml(kSid, kPath);
  EXPECT_EQ(xml.rfind(L"<?xml version=\"1.0\" encoding=\"UTF-16\"?>", 0), 0u);
  EXPECT_NE(xml.find(L"<Task version=\"1.2\" "
                     L"xmlns=\"http://schemas.microsoft.com/windows/2004/02/mit/task\">"),
            std::wstring::npos);
}

// An unescaped "&" or "<" would make the whole definition unreadable to the Task Scheduler.
TEST(LogonTaskXmlTest, LogonTaskXml_EscapesMarkupCharacters) {
  const std::wstring xml = settings::LogonTaskXml(L"A&B<C>\"D'", L"C:\\a&b\\<c>\\\"d'.exe");

  EXPECT_EQ(ElementText(xml, {L"Task", L"Principals", L"Principal", L"UserId"}),
            L"A&amp;B&lt;C&gt;&quot;D&apos;");
  EXPECT_EQ(ElementText(xml, {L"Task", L"Actions", L"Exec", L"Command"}),
            L"C:\\a&amp;b\\&lt;c&gt;\\&quot;d&apos;.exe");
  EXPECT_EQ(ElementText(xml, {L"Task", L"Triggers", L"LogonTrigger", L"UserId"}),
            L"A&amp;B&lt;C&gt;&quot;D&apos;");
}

}  // namespace
