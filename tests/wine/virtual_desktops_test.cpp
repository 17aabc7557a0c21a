// The desktop manager as this system has it. Wine has none: then every question goes unanswered
// and nothing can be moved, which is what keeps the guard as it is without virtual desktops. Where
// the manager exists, a window of this program's own is on the desktop in view and can be moved
// to the desktop it is on.
#include <windows.h>

#include <gtest/gtest.h>

#include "winapi/Com.h"
#include "winapi/Win32VirtualDesktops.h"

namespace {

class VirtualDesktopsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(apartment_.Ready());
    window_ = CreateWindowExW(0, L"STATIC", L"own window", WS_OVERLAPPED | WS_VISIBLE, 0, 0, 200,
                              100, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(window_, nullptr);
  }
  void TearDown() override { DestroyWindow(window_); }

  winapi::ComApartment apartment_;
  HWND window_ = nullptr;
};

TEST_F(VirtualDesktopsTest, OwnWindow_AnswersMatchWhetherTheManagerExists) {
  winapi::Win32VirtualDesktops desktops;
  if (!desktops.Available()) {
    EXPECT_EQ(desktops.IsWindowOnCurrentVirtualDesktop(window_), std::nullopt);
    EXPECT_EQ(desktops.GetWindowDesktopId(window_), std::nullopt);
    EXPECT_FALSE(desktops.MoveWindowToDesktop(window_, winapi::DesktopId{}));
    return;
  }
  EXPECT_EQ(desktops.IsWindowOnCurrentVirtualDesktop(window_), true);
  const auto id = desktops.GetWindowDesktopId(window_);
  ASSERT_TRUE(id.has_value());
  EXPECT_TRUE(desktops.MoveWindowToDesktop(window_, *id));
}

}  // namespace
