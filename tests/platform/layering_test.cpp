// The subsystems of src/, and the platform layer's roles within it, depend
// on each other one way only. The link checks catch a call against the
// grain; this catches an include against it (a header-only dependency would
// slip past the linker) and any include cycle between files.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

const fs::path kSource = fs::path(VELMORA_SOURCE_DIR) / "src";
const fs::path kPlatform = kSource / "platform";

// Subsystem -> the subsystems its files may include: the renderer calls the
// shapes, and both read the render state below them.
const std::map<std::string, std::set<std::string>> kSubsystemsAllowed = {
    {"math", {"math"}},
    {"state", {"math", "state"}},
    {"primitives", {"math", "state", "primitives"}},
    {"render", {"math", "state", "primitives", "render"}},
    {"platform", {"platform"}},
    {"assets", {"state", "platform", "assets"}},
    {"scenes", {"math", "state", "primitives", "render", "assets", "scenes"}},
    {"remaster", {"math", "state", "primitives", "render", "assets", "scenes", "remaster"}},
    {"app", {"math", "state", "primitives", "render", "assets", "scenes", "remaster", "platform", "app", ""}},
    // The process entry: the app, and the platform's view of its arguments.
    {"", {"app", "platform", ""}},
};

// Role -> the roles its files may include. "" is the composition at the top.
const std::map<std::string, std::set<std::string>> kAllowed = {
    {"base", {"base"}},
    {"media", {"base", "media"}},
    {"backend", {"base", "backend"}},
    {"handheld", {"base", "backend", "media", "handheld"}},
    {"output", {"base", "handheld", "output"}},
    {"", {"base", "backend", "media", "handheld", "output", ""}},
};

// Every file below root -> the files it includes, both relative to root:
// with root src/platform, "platform/handheld/gx.h" is "handheld/gx.h".
std::map<std::string, std::set<std::string>> IncludeGraph(const fs::path& root, const std::string& prefix)
{
    const std::regex include(R"re(^\s*#\s*include\s*")re" + prefix + R"re(([^"]+)")re");
    std::map<std::string, std::set<std::string>> graph;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        const std::string ext = entry.path().extension().string();
        if (ext != ".h" && ext != ".cpp")
            continue;
        const std::string file = fs::relative(entry.path(), root).generic_string();
        std::ifstream in(entry.path());
        auto& targets = graph[file];
        for (std::string line; std::getline(in, line);) {
            std::smatch match;
            if (std::regex_search(line, match, include))
                targets.insert(match[1]);
        }
    }
    return graph;
}

std::map<std::string, std::set<std::string>> PlatformIncludes() { return IncludeGraph(kPlatform, "platform/"); }

// Reports every include cycle in graph.
void ExpectNoCycle(const std::map<std::string, std::set<std::string>>& graph)
{
    std::map<std::string, int> state;  // 1: on the current path, 2: done
    std::vector<std::string> path;
    std::function<void(const std::string&)> visit = [&](const std::string& file) {
        state[file] = 1;
        path.push_back(file);
        if (auto it = graph.find(file); it != graph.end()) {
            for (const std::string& next : it->second) {
                if (state[next] == 1) {
                    std::string cycle;
                    for (const std::string& step : path)
                        cycle += step + " -> ";
                    ADD_FAILURE() << "include cycle: " << cycle << next;
                } else if (state[next] == 0) {
                    visit(next);
                }
            }
        }
        path.pop_back();
        state[file] = 2;
    };
    for (const auto& entry : graph)
        if (state[entry.first] == 0)
            visit(entry.first);
}

std::string RoleOf(const std::string& file)
{
    const size_t slash = file.find('/');
    return slash == std::string::npos ? "" : file.substr(0, slash);
}

} // namespace

TEST(PlatformLayering, EveryIncludeGoesDownTheRoles)
{
    const auto graph = PlatformIncludes();
    ASSERT_GT(graph.size(), 20u) << "no sources found under " << kPlatform;
    for (const auto& [file, targets] : graph) {
        const std::string role = RoleOf(file);
        ASSERT_TRUE(kAllowed.count(role)) << file << " is in no known role";
        for (const std::string& target : targets) {
            EXPECT_TRUE(fs::exists(kPlatform / target)) << file << " includes missing platform/" << target;
            EXPECT_TRUE(kAllowed.at(role).count(RoleOf(target)))
                << file << " (" << role << ") includes platform/" << target << " against the grain";
        }
    }
}

TEST(PlatformLayering, NoIncludeCycle) { ExpectNoCycle(PlatformIncludes()); }

TEST(SourceLayering, EveryIncludeGoesDownTheSubsystems)
{
    // Any quoted include of a file below src/ ("render/trace.h").
    const auto graph = IncludeGraph(kSource, "");
    ASSERT_GT(graph.size(), 100u) << "no sources found under " << kSource;
    for (const auto& [file, targets] : graph) {
        const std::string subsystem = RoleOf(file);
        ASSERT_TRUE(kSubsystemsAllowed.count(subsystem)) << file << " is in no known subsystem";
        for (const std::string& target : targets) {
            if (!fs::exists(kSource / target))
                continue;  // a header beside the file or a generated one, not a subsystem's
            EXPECT_TRUE(kSubsystemsAllowed.at(subsystem).count(RoleOf(target)))
                << file << " (" << subsystem << ") includes " << target << " against the grain";
        }
    }
}

TEST(SourceLayering, NoIncludeCycle) { ExpectNoCycle(IncludeGraph(kSource, "")); }

TEST(PlatformLayering, OnlyTheBackendsAndMediaReachTheSystemLibraries)
{
    // The stand-ins and the composition talk to the machine through the
    // backend interface, never to SDL directly.
    static const std::regex sdl(R"re(^\s*#\s*include\s*<SDL)re");
    for (const auto& entry : fs::recursive_directory_iterator(kPlatform)) {
        const std::string file = fs::relative(entry.path(), kPlatform).generic_string();
        if (RoleOf(file) == "backend" || !entry.is_regular_file())
            continue;
        std::ifstream in(entry.path());
        for (std::string line; std::getline(in, line);)
            EXPECT_FALSE(std::regex_search(line, sdl)) << file << ": " << line;
    }
}

TEST(PlatformLayering, OnlyTheWebBackendAndTheWorkletEntryReachTheBrowser)
{
    // The page is reached through the web backend; the audio worklet's
    // instance enters through the composition. Nothing else is web-only.
    static const std::regex emscripten(R"re(^\s*#\s*include\s*<emscripten)re");
    const std::set<std::string> allowed = {"backend/web_backend.cpp", "web_audio_entry.cpp"};
    int found = 0;
    for (const auto& entry : fs::recursive_directory_iterator(kPlatform)) {
        if (!entry.is_regular_file())
            continue;
        const std::string file = fs::relative(entry.path(), kPlatform).generic_string();
        std::ifstream in(entry.path());
        for (std::string line; std::getline(in, line);) {
            if (!std::regex_search(line, emscripten))
                continue;
            EXPECT_TRUE(allowed.count(file)) << file << ": " << line;
            ++found;
        }
    }
    EXPECT_EQ(found, 2) << "the web backend and the worklet entry each include emscripten.h once";
}
