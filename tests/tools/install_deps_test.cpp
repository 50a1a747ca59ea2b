// tools/install-deps.sh as ./run and ./test use it while another apt runs
// (an unattended upgrade, a second terminal): it waits for the lock instead
// of failing at once. Real apt-get on a scratch state (no sources, so
// nothing is fetched), its lock held by this test as another apt holds it.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <future>
#include <string>
#include <thread>

#include "support/binary_runner.h"
#include "support/scratch_dir.h"

namespace fs = std::filesystem;

namespace {

// A write lock of the kind apt and dpkg take (fcntl), held until destroyed.
class HeldLock {
public:
    explicit HeldLock(const fs::path& path) : fd_(open(path.c_str(), O_RDWR | O_CREAT, 0640))
    {
        struct flock lock = {};
        lock.l_type = F_WRLCK;
        lock.l_whence = SEEK_SET;
        held_ = fd_ >= 0 && fcntl(fd_, F_SETLK, &lock) == 0;
    }
    ~HeldLock() { Release(); }
    HeldLock(const HeldLock&) = delete;
    HeldLock& operator=(const HeldLock&) = delete;
    bool held() const { return held_; }
    void Release()
    {
        if (fd_ >= 0)
            close(fd_);
        fd_ = -1;
    }

private:
    int fd_;
    bool held_ = false;
};

// velmora_apt_get as root with apt's state in the scratch directory.
std::string AptCommand(const fs::path& state, const std::string& arguments, const std::string& environment = "")
{
    const std::string dir = state.string();
    std::string script = "source " + Quote((fs::path(VELMORA_TESTS_DIR) / "../tools/install-deps.sh").string()) +
                         " && velmora_apt_get \"\"";
    for (const std::string& option :
         {"Dir::State::status=" + dir + "/dpkg/status", "Dir::State::Lists=" + dir + "/lists",
          "Dir::Cache=" + dir + "/cache", std::string("Dir::Etc::SourceList=/dev/null"),
          "Dir::Etc::SourceParts=" + dir + "/parts"})
        script += " -o " + Quote(option);
    return environment + " bash -c " + Quote(script + " " + arguments);
}

double Seconds(std::chrono::steady_clock::time_point since)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

} // namespace

TEST(InstallDeps, AnotherAptsLockIsWaitedFor)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "apt-get updates and installs as root only";
    ScratchDir scratch{"apt"};
    const fs::path state = scratch.path();
    for (const char* dir : {"dpkg", "lists/partial", "cache/archives/partial", "parts"})
        fs::create_directories(state / dir);
    WriteAll(state / "dpkg/status", "");

    struct Case {
        const char* what;
        const char* lock;       // under the scratch state
        const char* arguments;
        const char* said;       // on stderr while waiting; apt waits for dpkg quietly with -qq
    } cases[] = {
        {"the package lists", "lists/lock", "update -qq", "Waiting for another apt or dpkg to finish"},
        {"dpkg", "dpkg/lock-frontend", "install -y -qq", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Result alone = RunCommand(AptCommand(state, c.arguments));
        ASSERT_EQ(alone.status, 0) << alone.err;

        HeldLock lock(state / c.lock);
        ASSERT_TRUE(lock.held());
        const auto start = std::chrono::steady_clock::now();
        std::future<Result> waiting =
            std::async(std::launch::async, [&] { return RunCommand(AptCommand(state, c.arguments)); });
        EXPECT_EQ(waiting.wait_for(std::chrono::seconds(4)), std::future_status::timeout) << "apt went on regardless";
        lock.Release();
        const Result run = waiting.get();
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_GE(Seconds(start), 4.0);
        EXPECT_NE(run.err.find(c.said), std::string::npos) << run.err;
    }

    // A lock held for longer than it is willing to wait: apt's own refusal.
    HeldLock lock(state / "lists/lock");
    ASSERT_TRUE(lock.held());
    const Result given_up = RunCommand(AptCommand(state, "update -qq", "VELMORA_APT_WAIT_SECONDS=3"));
    EXPECT_NE(given_up.status, 0);
    EXPECT_NE(given_up.err.find("Could not get lock"), std::string::npos) << given_up.err;
}
