// The tray icon and its pop-up menu as a user meets them under Wine: the icon in Wine's tray window
// on the private display, real mouse clicks from xdotool, and the open menu answered with keys
// posted to its window.
#include <windows.h>
#include <shellapi.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "support/TestBed.h"
#include "support/Tray.h"
#include "winapi/Unique.h"
#include "winapi/Win32Handles.h"
#include "winapi/forms/Application.h"
#include "winapi/forms/Form.h"
#include "winapi/forms/PopupMenu.h"
#include "winapi/forms/TrayIcon.h"

namespace {

using namespace std::chrono_literals;
using testbed::WaitUntil;

constexpr DWORD kPollMs = 10;
constexpr int kNoItem = -1;
using testbed::kLeftButton;
using testbed::kRightButton;

using UniqueModule = winapi::Unique<winapi::NullTraits<HMODULE, &::FreeLibrary>>;

std::vector<HWND> WineTrayIcons() {
  return testbed::WineTrayIcons();
}

// This process's open pop-up menu, or null.
HWND OurMenuWindow() {
  return testbed::MenuWindowOf(GetCurrentProcessId());
}

// The shell answers NIM_MODIFY only for an icon it holds.
bool ShellHoldsIcon(HWND owner, UINT id) {
  NOTIFYICONDATAW data{};
  data.cbSize = sizeof data;
  data.hWnd = owner;
  data.uID = id;
  return Shell_NotifyIconW(NIM_MODIFY, &data) != FALSE;
}

void ClickAt(POINT at, int button) {
  ASSERT_TRUE(testbed::XdotoolClick(at, button)) << "cannot start xdotool";
}

// While a menu is open the test's thread is inside the menu's modal loop, so this thread watches
// for the menu window and answers it as a user at the keyboard would: the given keys for the
// first menu, Escape for any later one that stays open.
class MenuDriver {
 public:
  explicit MenuDriver(std::vector<WPARAM> keys)
      : keys_(std::move(keys)), thread_([this] { Run(); }) {}
  ~MenuDriver() {
    stop_ = true;
    thread_.join();
  }
  MenuDriver(const MenuDriver&) = delete;
  MenuDriver& operator=(const MenuDriver&) = delete;

  // Valid once a menu was answered.
  RECT FirstMenu() const { return first_; }

 private:
  void Run() {
    while (!stop_) {
      HWND menu = OurMenuWindow();
      if (menu == nullptr) {
        Sleep(kPollMs);
        continue;
      }
      const bool first = !answered_;
      if (first)
        GetWindowRect(menu, &first_);
      answered_ = true;
      for (WPARAM key : first ? keys_ : std::vector<WPARAM>{VK_ESCAPE}) {
        PostMessageW(menu, WM_KEYDOWN, key, 0);
      }
      // The next menu may reuse the window: wait for this one to close.
      while (!stop_ && IsWindowVisible(menu))
        Sleep(kPollMs);
    }
  }

  std::vector<WPARAM> keys_;
  RECT first_{};
  std::atomic<bool> answered_{false};
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

// A hidden form that owns a tray icon and its menu, as the controller does.
class TrayOwner final : public forms::Form {
 public:
  static constexpr int kItems = 3;

  TrayOwner(forms::TApplication& app, HINSTANCE iconModule) : Form(app) {
    CreateForm(forms::FormDesign{L"TrayOwnerTestForm"});
    Menu = std::make_unique<forms::TPopupMenu>(Handle());
    Menu->AddItem(L"设置StudyFence", [this] { Clicked(0); });
    Menu->AddItem(L"关于StudyFence", [this] { Clicked(1); });
    Menu->AddSeparator();
    Menu->AddItem(L"关闭StudyFence", [this] { Clicked(2); });
    Tray = std::make_unique<forms::TTrayIcon>(Handle(), forms::kTrayIconMessage, L"StudyFence",
                                              iconModule);
    Tray->PopupMenu = Menu.get();
  }

  size_t Handled(UINT event) const { return std::ranges::count(handled_, event); }
  // Counted in-process: a menu that closes at once is gone before another thread could see it.
  int MenusOpened() const { return menusOpened_; }

  std::unique_ptr<forms::TPopupMenu> Menu;
  // Declared after the menu it opens, so that it goes first.
  std::unique_ptr<forms::TTrayIcon> Tray;
  std::vector<int> Clicks;
  bool MenuOpenDuringClick = false;
  std::function<void()> Actions[kItems];

 protected:
  LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (Tray && Tray->HandleMessage(message, wParam, lParam)) {
      if (message == forms::kTrayIconMessage)
        handled_.push_back(LOWORD(lParam));
      return 0;
    }
    // wParam TRUE: the menu loop of TrackPopupMenu.
    if (message == WM_ENTERMENULOOP && wParam != FALSE)
      ++menusOpened_;
    return Form::HandleMessage(message, wParam, lParam);
  }

 private:
  void Clicked(int item) {
    Clicks.push_back(item);
    if (OurMenuWindow() != nullptr)
      MenuOpenDuringClick = true;
    if (Actions[item])
      Actions[item]();
  }

  // The icon's notifications (version 4: the event in the low word), each once it was handled.
  std::vector<UINT> handled_;
  int menusOpened_ = 0;
};

class TrayTest : public testing::Test {
 protected:
  void SetUp() override {
    // The program's own icon, from its resources.
    iconModule_.reset(LoadLibraryExW((testbed::BinDir() + L"\\" + testbed::kProgramExe).c_str(),
                                     nullptr,
                                     LOAD_LIBRARY_AS_IMAGE_RESOURCE | LOAD_LIBRARY_AS_DATAFILE));
    ASSERT_TRUE(iconModule_);
    app_.Initialize();
    owner_ = &app_.CreateForm<TrayOwner>(iconModule_.get());
    ASSERT_TRUE(WaitUntil([] { return WineTrayIcons().size() == 1; }, 5s))
        << "no icon in Wine's tray window";
    GetWindowRect(WineTrayIcons().front(), &icon_);
  }

  POINT IconCentre() const {
    return {(icon_.left + icon_.right) / 2, (icon_.top + icon_.bottom) / 2};
  }

  // True once the click's last notification was handled, menu and chosen item included.
  bool Click(int button) {
    const UINT last = button == kRightButton ? WM_CONTEXTMENU : NIN_SELECT;
    const size_t before = owner_->Handled(last);
    ClickAt(IconCentre(), button);
    return WaitUntil([&] { return owner_->Handled(last) > before; }, 5s);
  }

  UniqueModule iconModule_;
  forms::TApplication app_;
  TrayOwner* owner_ = nullptr;
  RECT icon_{};
};

TEST_F(TrayTest, Icon_IsInTheTrayExactlyWhileTheComponentLives) {
  const HWND owner = owner_->Handle();
  const UINT id = owner_->Tray->Id();
  EXPECT_TRUE(owner_->Tray->Shown());
  EXPECT_TRUE(ShellHoldsIcon(owner, id));

  owner_->Tray.reset();
  EXPECT_FALSE(ShellHoldsIcon(owner, id));
  EXPECT_TRUE(WaitUntil([] { return WineTrayIcons().empty(); }, 5s));
}

struct MenuCase {
  const char* name;
  std::vector<WPARAM> keys;
  int chosen;
};

void PrintTo(const MenuCase& c, std::ostream* os) {
  *os << c.name;
}

class TrayMenuTest : public TrayTest, public testing::WithParamInterface<MenuCase> {};

TEST_P(TrayMenuTest, RightClick_OpensMenuAtIcon_KeysRunOnlyTheChosenItemAfterItCloses) {
  MenuDriver driver(GetParam().keys);
  ASSERT_TRUE(Click(kRightButton));

  EXPECT_EQ(owner_->MenusOpened(), 1);
  const RECT menu = driver.FirstMenu();
  EXPECT_TRUE(PtInRect(&icon_, POINT{menu.left, menu.top}))
      << "menu at " << menu.left << "," << menu.top;
  const std::vector<int> expected =
      GetParam().chosen == kNoItem ? std::vector<int>{} : std::vector<int>{GetParam().chosen};
  EXPECT_EQ(owner_->Clicks, expected);
  EXPECT_FALSE(owner_->MenuOpenDuringClick);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, TrayMenuTest,
    testing::Values(MenuCase{"FirstItem", {VK_DOWN, VK_RETURN}, 0},
                    MenuCase{"SecondItem", {VK_DOWN, VK_DOWN, VK_RETURN}, 1},
                    // Down steps over the separator.
                    MenuCase{"ItemAfterSeparator", {VK_DOWN, VK_DOWN, VK_DOWN, VK_RETURN}, 2},
                    MenuCase{"Escape", {VK_ESCAPE}, kNoItem}),
    [](const testing::TestParamInfo<MenuCase>& info) { return std::string(info.param.name); });

TEST_F(TrayTest, LeftClick_OpensNoMenu) {
  MenuDriver driver({VK_ESCAPE});
  ASSERT_TRUE(Click(kLeftButton));
  EXPECT_EQ(owner_->MenusOpened(), 0);
  EXPECT_TRUE(owner_->Clicks.empty());
}

TEST_F(TrayTest, RightClickWhileAnItemsModalActionRuns_OpensNoSecondMenu) {
  MenuDriver driver({VK_DOWN, VK_DOWN, VK_RETURN});
  bool secondClickHandled = false;
  owner_->Actions[1] = [&] {
    // Modal, as the password prompt is: it pumps messages until it ends. The first click's
    // notification is still being handled, so the second one counts first.
    ClickAt(IconCentre(), kRightButton);
    secondClickHandled = WaitUntil([&] { return owner_->Handled(WM_CONTEXTMENU) == 1; }, 5s);
  };
  ASSERT_TRUE(Click(kRightButton));
  EXPECT_TRUE(secondClickHandled);
  EXPECT_EQ(owner_->MenusOpened(), 1);
  EXPECT_EQ(owner_->Clicks, std::vector<int>{1});

  // Once the action has ended, the icon opens its menu again (the driver cancels it).
  ASSERT_TRUE(Click(kRightButton));
  EXPECT_EQ(owner_->MenusOpened(), 2);
  EXPECT_EQ(owner_->Clicks, std::vector<int>{1});
}

TEST_F(TrayTest, TaskbarCreated_AddsTheIconAgain) {
  // A restarted shell has lost every icon and broadcasts "TaskbarCreated". Ending Wine's explorer
  // takes its tray away for good: a new one shows no tray and sends no broadcast. So the loss is
  // staged by removing the icon behind the component's back, and the broadcast is sent as the
  // shell sends it.
  NOTIFYICONDATAW data{};
  data.cbSize = sizeof data;
  data.hWnd = owner_->Handle();
  data.uID = owner_->Tray->Id();
  ASSERT_TRUE(Shell_NotifyIconW(NIM_DELETE, &data));
  ASSERT_TRUE(WaitUntil([] { return WineTrayIcons().empty(); }, 5s));

  SendNotifyMessageW(HWND_BROADCAST, RegisterWindowMessageW(L"TaskbarCreated"), 0, 0);
  ASSERT_TRUE(WaitUntil([] { return WineTrayIcons().size() == 1; }, 5s));
  EXPECT_TRUE(ShellHoldsIcon(owner_->Handle(), owner_->Tray->Id()));
  GetWindowRect(WineTrayIcons().front(), &icon_);

  // Added again with the same notification version: a right click still opens the menu.
  MenuDriver driver({VK_ESCAPE});
  ASSERT_TRUE(Click(kRightButton));
  EXPECT_EQ(owner_->MenusOpened(), 1);
}

}  // namespace
