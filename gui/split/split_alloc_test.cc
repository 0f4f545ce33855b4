// A view split with the n-th allocation failing, for every n the split makes:
// a split that cannot finish answers false and leaves the view as it was (a
// leaf holding its scrolled view, laid out), and a later split still works.
//
// This binary replaces the global nothrow operator new (the frames allocate
// with it) to make the n-th one from arming answer null.
#include <gtest/gtest.h>

#include <cstdlib>
#include <new>

#include "drawing/looks/appearance_manager.h"
#include "gui/frames/vwindow.h"
#include "gui/split/view_splitter.h"
#include "kernel/containers/memory_mgr.h"
#include "platform/tbx_ports.h"
#include "platform/tbx_toolbox_windows.h"

namespace {

// The nothrow allocation (counted from arming) that answers null; 0 none.
int64_t gFailAt = 0;
int64_t gAllocations = 0;

void* Allocate(std::size_t n) {
  if (void* p = std::malloc(n == 0 ? 1 : n)) return p;
  throw std::bad_alloc();
}

}  // namespace

void* operator new(std::size_t n) { return Allocate(n); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
  if (gFailAt > 0 && ++gAllocations == gFailAt) return nullptr;
  return std::malloc(n == 0 ? 1 : n);
}
void* operator new[](std::size_t n) { return Allocate(n); }
void* operator new[](std::size_t n, const std::nothrow_t& t) noexcept { return operator new(n, t); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace {

TEST(SplitWithFailingAllocation, LeavesTheViewUnchangedAndSplittable) {
  tbx::ResetToolboxWindows();
  tbx::ResetPorts();
  const bool madeMgr = gMemoryMgr == nullptr && CreateGlobalMemoryMgr();
  VI_CreateManager();
  auto* window = new VWindow(nullptr, kWindowDocument, true, false, true);
  window->SetSize(300, 200, 0);
  bool finished = false;
  for (int64_t n = 1; n < 200 && !finished; ++n) {
    auto* splitter = new VViewSplitter(window, true, true, true, true);
    splitter->SetSize(200, 100, 0);
    auto* view = new VScrolledView(nullptr);
    splitter->SetScrolledView(view, false);
    view->SetVerticalExtent(1000, 0);
    splitter->Layout(0);
    const int32_t width = view->GetWidth(), height = view->GetHeight();
    gAllocations = 0;
    gFailAt = n;
    const bool split = splitter->Split(true, 50);
    const bool failed = gAllocations >= n;
    gFailAt = 0;
    if (!failed) {
      EXPECT_TRUE(split);
      finished = true;
    } else if (!split) {
      EXPECT_FALSE(splitter->IsSplit()) << n;
      EXPECT_EQ(splitter->GetFirstChild(), nullptr) << n;
      EXPECT_EQ(splitter->GetSecondChild(), nullptr) << n;
      EXPECT_EQ(splitter->GetScrolledView(false), view) << n;
      EXPECT_EQ(view->GetParent(), splitter) << n;
      splitter->Layout(0);
      EXPECT_EQ(view->GetWidth(), width) << n;
      EXPECT_EQ(view->GetHeight(), height) << n;
      EXPECT_TRUE(splitter->Split(true, 50)) << n;
      EXPECT_TRUE(splitter->IsSplit()) << n;
    }
    splitter->Close();
    delete splitter;
  }
  EXPECT_TRUE(finished);
  delete window;
  DeleteVIManager();
  if (madeMgr) DeleteGlobalMemoryMgr();
  tbx::ResetToolboxWindows();
  tbx::ResetPorts();
}

}  // namespace
