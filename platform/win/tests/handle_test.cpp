#include "win/handle.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

using namespace win;

class Probe : public KernelObject {
  public:
    explicit Probe(int* closes, bool* destroyed) : closes_(closes), destroyed_(destroyed) {}
    ~Probe() override { *destroyed_ = true; }
    void handleClosed() override { ++*closes_; }

  private:
    int* closes_;
    bool* destroyed_;
};

class Other : public KernelObject {};

TEST(Handles, CloseNeverFreesAnObjectInUse) {
    int closes = 0;
    bool destroyed = false;
    const size_t before = OpenHandleCount();
    HANDLE handle = AddHandle(std::make_shared<Probe>(&closes, &destroyed));
    ASSERT_NE(handle, nullptr);
    ASSERT_NE(handle, INVALID_HANDLE_VALUE);
    EXPECT_EQ(OpenHandleCount(), before + 1);

    auto inUse = LookupHandleAs<Probe>(handle);
    ASSERT_TRUE(inUse);
    EXPECT_FALSE(LookupHandleAs<Other>(handle)) << "a handle of another kind is not looked up";
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);

    EXPECT_TRUE(CloseHandle(handle));
    EXPECT_EQ(closes, 1);
    EXPECT_FALSE(destroyed) << "the user still holds it";
    EXPECT_FALSE(LookupHandle(handle));
    SetLastError(ERROR_SUCCESS);
    EXPECT_FALSE(CloseHandle(handle));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    inUse.reset();
    EXPECT_TRUE(destroyed);
    EXPECT_EQ(OpenHandleCount(), before);
}

TEST(Handles, NumbersAreNotReusedAndLastErrorIsPerThread) {
    HANDLE first = AddHandle(std::make_shared<Other>());
    CloseHandle(first);
    HANDLE second = AddHandle(std::make_shared<Other>());
    EXPECT_NE(first, second);
    CloseHandle(second);
    EXPECT_FALSE(CloseHandle(nullptr));
    EXPECT_FALSE(CloseHandle(INVALID_HANDLE_VALUE));

    SetLastError(ERROR_MORE_DATA);
    std::thread([] {
        EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
        SetLastError(ERROR_ACCESS_DENIED);
    }).join();
    EXPECT_EQ(GetLastError(), ERROR_MORE_DATA);
}

}  // namespace
