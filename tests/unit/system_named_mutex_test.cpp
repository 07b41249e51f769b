// The system-wide named mutex, under names of this test's own (the program's names are tested
// with the channels).

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <thread>
#include <vector>

#include "platform/system/Sync.h"
#include "support/as_nobody.h"

using platform::NamedMutex;
using platform::WaitResult;

namespace {

class NamedMutexTest : public testing::Test {
  protected:
    void TearDown() override { ::shm_unlink(platform::NamedObjectPath(name_).c_str()); }

    const std::string& Name() const { return name_; }

    // The result of a Wait(0) made on another thread, through its own handle.
    WaitResult TryFromAnotherThread() {
        WaitResult result{};
        std::thread([&] {
            auto other = NamedMutex::Create(name_);
            result = other->Wait(0);
            if (result != WaitResult::Timeout) other->Release();
        }).join();
        return result;
    }

    // True while the name leads to an object in shared memory.
    bool NameExists() const {
        const int fd = ::shm_open(platform::NamedObjectPath(name_).c_str(), O_RDONLY, 0);
        if (fd < 0) return false;
        ::close(fd);
        return true;
    }

    // Runs `child` in a forked process, which ends with _exit(0) unless `child` ends it.
    template <typename Child>
    void RunInChildProcess(Child child) {
        const pid_t pid = ::fork();
        ASSERT_NE(pid, -1);
        if (pid == 0) {
            child();
            ::_exit(0);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFEXITED(status));
        ASSERT_EQ(WEXITSTATUS(status), 0);
    }

  private:
    std::string name_ = "batukey-test-" + std::to_string(::getpid()) + "-" +
                        testing::UnitTest::GetInstance()->current_test_info()->name();
};

}  // namespace

TEST_F(NamedMutexTest, OwnerMayTakeItAgain) {
    auto mutex = NamedMutex::Create(Name());
    ASSERT_TRUE(mutex);
    EXPECT_EQ(mutex->Name(), Name());
    EXPECT_EQ(mutex->Wait(0), WaitResult::Signaled);
    EXPECT_EQ(mutex->Wait(0), WaitResult::Signaled);
    mutex->Release();
    EXPECT_EQ(TryFromAnotherThread(), WaitResult::Timeout);  // still held once
    mutex->Release();
    EXPECT_EQ(TryFromAnotherThread(), WaitResult::Signaled);
}

TEST_F(NamedMutexTest, WaitGivesUpAfterItsTime) {
    auto mutex = NamedMutex::Create(Name());
    ASSERT_EQ(mutex->Wait(0), WaitResult::Signaled);
    WaitResult result{};
    std::thread([&] { result = NamedMutex::Create(Name())->Wait(30); }).join();
    EXPECT_EQ(result, WaitResult::Timeout);
    mutex->Release();
}

TEST_F(NamedMutexTest, HandlesOfOneNameShareTheMutex) {
    auto created = NamedMutex::Create(Name());
    auto opened = NamedMutex::Open(Name());
    ASSERT_TRUE(created && opened);
    ASSERT_EQ(opened->Wait(0), WaitResult::Signaled);
    EXPECT_EQ(TryFromAnotherThread(), WaitResult::Timeout);
    created.reset();  // one handle going leaves the other working
    opened->Release();
    EXPECT_EQ(TryFromAnotherThread(), WaitResult::Signaled);
}

TEST_F(NamedMutexTest, ProcessesShareTheMutex) {
    auto mutex = NamedMutex::Create(Name());
    ASSERT_EQ(mutex->Wait(0), WaitResult::Signaled);
    RunInChildProcess([&] {
        // The child's inherited mapping would be no proof: drop it and attach by name.
        mutex.reset();
        auto own = NamedMutex::Open(Name());
        if (!own || own->Wait(0) != WaitResult::Timeout) ::_exit(1);
    });
    mutex->Release();
}

TEST_F(NamedMutexTest, CreatedForTheCurrentUserOnly) {
    auto mutex = NamedMutex::Create(Name());
    ASSERT_TRUE(mutex);
    const int fd = ::shm_open(platform::NamedObjectPath(Name()).c_str(), O_RDONLY, 0);
    ASSERT_GE(fd, 0);
    struct stat status {};
    ASSERT_EQ(::fstat(fd, &status), 0);
    ::close(fd);
    EXPECT_EQ(status.st_mode & 0777, 0600u);
    EXPECT_EQ(status.st_uid, ::geteuid());
}

TEST_F(NamedMutexTest, OpenFindsNoMutexUnderAnUnusedName) {
    EXPECT_FALSE(NamedMutex::Open(Name()));
}

TEST_F(NamedMutexTest, NameHeldByAnotherKindOfObjectGivesNoHandle) {
    const int fd =
        ::shm_open(platform::NamedObjectPath(Name()).c_str(), O_RDWR | O_CREAT | O_EXCL, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::ftruncate(fd, 4096), 0);
    ::close(fd);
    EXPECT_FALSE(NamedMutex::Create(Name()));
    EXPECT_FALSE(NamedMutex::Open(Name()));
}

// Root may open any user's object in shared memory: the owner check is what refuses it.
TEST_F(NamedMutexTest, AnotherUsersMutexGivesNoHandle) {
    if (!CanBecomeNobody()) GTEST_SKIP() << "a second user needs a run as root";
    const std::string name = Name();
    const HeldByNobody other([name] { return std::shared_ptr<void>(NamedMutex::Create(name)); });
    ASSERT_TRUE(other.Holds());
    const int fd = ::shm_open(platform::NamedObjectPath(Name()).c_str(), O_RDONLY, 0);
    ASSERT_GE(fd, 0);
    struct stat status {};
    ASSERT_EQ(::fstat(fd, &status), 0);
    ::close(fd);
    ASSERT_NE(status.st_uid, ::geteuid());

    EXPECT_FALSE(NamedMutex::Create(Name()));
    EXPECT_FALSE(NamedMutex::Open(Name()));
}

TEST_F(NamedMutexTest, InvalidNameGivesNoHandle) {
    EXPECT_FALSE(NamedMutex::Create("batukey/with/slashes"));
}

TEST_F(NamedMutexTest, HolderThatDiedLeavesItAbandoned) {
    auto keeper = NamedMutex::Create(Name());  // the object exists before the child takes it
    ASSERT_TRUE(keeper);
    RunInChildProcess([&] {
        auto mutex = NamedMutex::Open(Name());
        if (!mutex || mutex->Wait(0) != WaitResult::Signaled) ::_exit(1);
        ::_exit(0);  // dies holding it
    });
    auto mutex = NamedMutex::Open(Name());
    ASSERT_TRUE(mutex);
    // Not a timed assertion: a dead holder must not make this wait run out.
    EXPECT_EQ(mutex->Wait(60000), WaitResult::Abandoned);
    mutex->Release();
    EXPECT_EQ(mutex->Wait(0), WaitResult::Signaled);  // usable again, and no longer abandoned
    mutex->Release();
}

TEST_F(NamedMutexTest, NameGoesWithTheLastHandle) {
    auto created = NamedMutex::Create(Name());
    auto opened = NamedMutex::Open(Name());
    ASSERT_TRUE(created && opened);
    created.reset();
    EXPECT_TRUE(NameExists());
    opened.reset();
    EXPECT_FALSE(NameExists());
    EXPECT_FALSE(NamedMutex::Open(Name()));
}

TEST_F(NamedMutexTest, NameStaysWhileAnotherProcessUsesIt) {
    auto mutex = NamedMutex::Create(Name());
    ASSERT_TRUE(mutex);
    RunInChildProcess([&] {
        mutex.reset();  // the inherited mapping is the parent's, not a use of the child's own
        auto own = NamedMutex::Open(Name());
        if (!own) ::_exit(1);
        own.reset();  // the child leaves; the parent still uses the object
    });
    EXPECT_TRUE(NameExists());
    EXPECT_EQ(TryFromAnotherThread(), WaitResult::Signaled);
}

// Copies start and end all the time, so the name is removed and made again while others open
// it. If two of them ever held different objects under the name, their increments of a counter
// that only the mutex guards would collide.
TEST_F(NamedMutexTest, ProcessesComingAndGoingNeverHoldTwoObjects) {
    constexpr int kProcesses = 4;
    constexpr int kRounds = 400;
    void* page =
        ::mmap(nullptr, sizeof(int), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(page, MAP_FAILED);
    volatile int* counter = static_cast<int*>(page);
    *counter = 0;
    std::vector<pid_t> children;
    for (int p = 0; p < kProcesses; ++p) {
        const pid_t pid = ::fork();
        ASSERT_NE(pid, -1);
        if (pid == 0) {
            for (int round = 0; round < kRounds; ++round) {
                auto mutex = NamedMutex::Create(Name());
                if (!mutex || mutex->Wait(platform::INFINITE) == WaitResult::Timeout) ::_exit(1);
                const int seen = *counter;
                ::sched_yield();
                *counter = seen + 1;
                mutex->Release();
            }
            ::_exit(0);
        }
        children.push_back(pid);
    }
    for (const pid_t pid : children) {
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    EXPECT_EQ(*counter, kProcesses * kRounds);
    EXPECT_FALSE(NameExists());
    ::munmap(page, sizeof(int));
}
