// The administrative templates in installer/policy against the values the program reads from the
// policy key: each has its policy, with the key, value name and kind the reader expects, and every
// text and presentation the ADMX names is in both languages' ADML.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "settings/Policy.h"
#include "settings/Timetable.h"

namespace {

const std::string kPolicyFolder = std::string(STUDYFENCE_SOURCE_DIR) + "/installer/policy/";

std::string FileText(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

std::string Narrow(const wchar_t* text) {
  // The names and the key are ASCII.
  std::string narrow;
  for (; *text != L'\0'; ++text)
    narrow.push_back(static_cast<char>(*text));
  return narrow;
}

using Attributes = std::map<std::string, std::string>;

Attributes AttributesOf(const std::string& tag) {
  Attributes attributes;
  static const std::regex kAttribute(R"re((\w+)="([^"]*)")re");
  for (std::sregex_iterator it(tag.begin(), tag.end(), kAttribute), end; it != end; ++it)
    attributes[(*it)[1]] = (*it)[2];
  return attributes;
}

struct Element {
  std::string kind;  // the tag: text, multiText, decimal, ...
  Attributes attributes;
};

struct PolicyDefinition {
  Attributes attributes;
  std::string body;
  std::vector<Element> elements;
};

std::vector<PolicyDefinition> Policies(const std::string& admx) {
  std::vector<PolicyDefinition> policies;
  static const std::regex kPolicy(R"re(<policy\s([^>]*)>([\s\S]*?)</policy>)re");
  static const std::regex kElements(R"re(<elements>([\s\S]*?)</elements>)re");
  static const std::regex kElement(R"re(<(text|multiText|decimal|list|boolean|enum)\s([^>]*)>)re");
  for (std::sregex_iterator it(admx.begin(), admx.end(), kPolicy), end; it != end; ++it) {
    PolicyDefinition policy{AttributesOf((*it)[1]), (*it)[2], {}};
    // Only within <elements>: the enabled and disabled values have their <decimal> too.
    std::smatch elements;
    const std::string body = policy.body;
    if (std::regex_search(body, elements, kElements)) {
      const std::string inner = elements[1];
      for (std::sregex_iterator e(inner.begin(), inner.end(), kElement); e != end; ++e)
        policy.elements.push_back({(*e)[1], AttributesOf((*e)[2])});
    }
    policies.push_back(std::move(policy));
  }
  return policies;
}

// Where a value is written: the policy's own value (an enabled/disabled policy) or an element's.
struct Writer {
  const PolicyDefinition* policy = nullptr;
  const Element* element = nullptr;  // none for the policy's own value
};

std::vector<Writer> WritersOf(const std::vector<PolicyDefinition>& policies,
                              const std::string& name) {
  std::vector<Writer> writers;
  for (const PolicyDefinition& policy : policies) {
    if (policy.attributes.count("valueName") && policy.attributes.at("valueName") == name)
      writers.push_back({&policy, nullptr});
    for (const Element& element : policy.elements) {
      if (element.attributes.count("valueName") && element.attributes.at("valueName") == name)
        writers.push_back({&policy, &element});
    }
  }
  return writers;
}

std::string KindName(settings::PolicyKind kind) {
  switch (kind) {
    case settings::PolicyKind::Text:
      return "text";
    case settings::PolicyKind::List:
      return "multiText";  // REG_MULTI_SZ; a <list> would write one value per string
    case settings::PolicyKind::Decimal:
      return "decimal";
    case settings::PolicyKind::Enabled:
      break;
  }
  return "enabled";
}

class PolicyTemplateTest : public testing::Test {
 protected:
  std::string admx_ = FileText(kPolicyFolder + "StudyFence.admx");
  std::vector<PolicyDefinition> policies_ = Policies(admx_);
};

TEST_F(PolicyTemplateTest, EveryValueReadHasItsMachinePolicyOfTheRightKind) {
  ASSERT_FALSE(policies_.empty());
  for (const settings::PolicyEntry& entry : settings::kPolicyValues) {
    const std::string name = Narrow(entry.name);
    SCOPED_TRACE(name);
    const std::vector<Writer> writers = WritersOf(policies_, name);
    ASSERT_EQ(writers.size(), 1u);
    const Writer& writer = writers.front();
    const Attributes& policy = writer.policy->attributes;
    EXPECT_EQ(policy.at("class"), "Machine");
    const std::string key = writer.element && writer.element->attributes.count("key")
                                ? writer.element->attributes.at("key")
                                : policy.at("key");
    EXPECT_EQ(key, Narrow(settings::kPolicyKey));
    if (entry.kind == settings::PolicyKind::Enabled) {
      EXPECT_EQ(writer.element, nullptr);
      EXPECT_TRUE(std::regex_search(writer.policy->body,
                                    std::regex(R"(<enabledValue>\s*<decimal value="1"\s*/>)")));
      EXPECT_TRUE(std::regex_search(writer.policy->body,
                                    std::regex(R"(<disabledValue>\s*<decimal value="0"\s*/>)")));
      continue;
    }
    ASSERT_NE(writer.element, nullptr);
    EXPECT_EQ(writer.element->kind, KindName(entry.kind));
    const Attributes& element = writer.element->attributes;
    // A REG_EXPAND_SZ would be read as well, but the store's type is REG_SZ.
    EXPECT_FALSE(element.count("expandable") && element.at("expandable") == "true");
    // REG_DWORD, the reader's range.
    if (entry.kind == settings::PolicyKind::Decimal) {
      EXPECT_FALSE(element.count("storeAsText") && element.at("storeAsText") == "true");
      EXPECT_EQ(element.at("minValue"), "0");
      EXPECT_EQ(element.at("maxValue"), std::to_string(settings::kMaxLeadMinutes));
    }
  }
}

std::set<std::string> Matches(const std::string& text, const std::string& pattern) {
  std::set<std::string> found;
  const std::regex re(pattern);
  for (std::sregex_iterator it(text.begin(), text.end(), re), end; it != end; ++it)
    found.insert((*it)[1]);
  return found;
}

class PolicyLanguageTest : public PolicyTemplateTest,
                           public testing::WithParamInterface<const char*> {};

TEST_P(PolicyLanguageTest, EveryTextAndPresentationTheAdmxNamesIsThere) {
  const std::string adml = FileText(kPolicyFolder + GetParam() + "/StudyFence.adml");
  ASSERT_FALSE(adml.empty());
  const std::set<std::string> strings = Matches(adml, R"re(<string id="([^"]+)")re");
  for (const std::string& id : Matches(admx_, R"(\$\(string\.([^)]+)\))"))
    EXPECT_TRUE(strings.count(id)) << "string " << id;

  const std::regex kPresentation(R"re(<presentation id="([^"]+)">([\s\S]*?)</presentation>)re");
  std::map<std::string, std::set<std::string>> presentations;
  for (std::sregex_iterator it(adml.begin(), adml.end(), kPresentation), end; it != end; ++it)
    presentations[(*it)[1]] = Matches((*it)[2].str(), R"re(refId="([^"]+)")re");
  for (const PolicyDefinition& policy : policies_) {
    SCOPED_TRACE(policy.attributes.at("name"));
    if (policy.elements.empty())
      continue;
    std::smatch id;
    const std::string reference = policy.attributes.count("presentation")
                                      ? policy.attributes.at("presentation")
                                      : std::string();
    ASSERT_TRUE(std::regex_match(reference, id, std::regex(R"(\$\(presentation\.([^)]+)\))")));
    ASSERT_TRUE(presentations.count(id[1])) << "presentation " << id[1];
    // Each element has its control, or the editor shows nothing to fill in.
    for (const Element& element : policy.elements)
      EXPECT_TRUE(presentations.at(id[1]).count(element.attributes.at("id")))
          << element.attributes.at("id");
  }
}

INSTANTIATE_TEST_SUITE_P(Languages, PolicyLanguageTest, testing::Values("zh-CN", "en-US"),
                         [](const testing::TestParamInfo<const char*>& info) {
                           return std::string(info.param[0] == 'z' ? "zhCN" : "enUS");
                         });

}  // namespace
