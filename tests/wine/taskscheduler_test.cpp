// The Task Scheduler layer on Wine's Task Scheduler: what it answers where the autostart logic
// hides the answer (a missing task, the account a definition names).
#include <windows.h>

#include <gtest/gtest.h>

#include "settings/LogonTask.h"
#include "support/Tasks.h"
#include "winapi/Com.h"
#include "winapi/Win32TaskScheduler.h"

namespace {

constexpr wchar_t kTaskName[] = L"StudyFence test task";

class TaskSchedulerTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(com_.Ready());
    testbed::DeleteTask(kTaskName);
  }
  void TearDown() override { testbed::DeleteTask(kTaskName); }

  winapi::ComApartment com_;
  winapi::Win32TaskScheduler tasks_;
};

TEST_F(TaskSchedulerTest, RegisterThenDelete_TaskComesAndGoes) {
  const std::wstring xml =
      settings::LogonTaskXml(tasks_.CurrentUserSid(), L"C:\\学习 & 栅栏\\StudyFence.exe");

  EXPECT_EQ(tasks_.RegisterTask(kTaskName, xml), S_OK);
  EXPECT_TRUE(testbed::TaskExists(kTaskName));
  // Registered again over the existing one, as a second Save does.
  EXPECT_EQ(tasks_.RegisterTask(kTaskName, xml), S_OK);

  EXPECT_EQ(tasks_.DeleteTask(kTaskName), S_OK);
  EXPECT_FALSE(testbed::TaskExists(kTaskName));
}

TEST_F(TaskSchedulerTest, DeleteTask_NoSuchTask_AnswersSuccess) {
  EXPECT_EQ(tasks_.DeleteTask(kTaskName), S_OK);
}

TEST_F(TaskSchedulerTest, CurrentUserSid_IsAnAccountSid) {
  EXPECT_EQ(tasks_.CurrentUserSid().rfind(L"S-1-5-", 0), 0u);
}

}  // namespace
