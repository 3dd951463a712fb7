#include "platform/launcher.h"
#include "platform/process.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace {

// Records what the launcher would start and answers with the given results in turn.
struct LaunchRecorder {
    std::vector<platform::TlaunchRequest> requests;
    std::vector<int> results;
    LaunchRecorder() {
        platform::setLaunchRunner([this](const platform::TlaunchRequest& r) {
            requests.push_back(r);
            const size_t i = requests.size() - 1;
            return i < results.size() ? results[i] : 42;
        });
    }
    ~LaunchRecorder() { platform::setLaunchRunner({}); }
};

std::string cwd() { return std::filesystem::current_path().string(); }

}  // namespace

TEST(Launcher, helpFileNamesResolveToTheProgramFolder) {
    EXPECT_EQ(platform::resolveHelpFileName("EULA.TXT"), platform::executableFolder() + "EULA.TXT");
    EXPECT_EQ(platform::resolveHelpFileName("trevixfaq.HTML"), platform::executableFolder() + "trevixfaq.HTML");
    EXPECT_EQ(platform::resolveHelpFileName("eula.txt.bak"), "eula.txt.bak");
}

TEST(Launcher, shellTargets) {
    struct Case { const char* link; std::string target; };
    const std::string base = "file://" + cwd();
    const Case cases[] = {
        {"docs/a b.txt", base + "/docs/a%20b.txt"},
        {"../x/y.html", "file://" + std::filesystem::path(cwd()).parent_path().string() + "/x/y.html"},
        {"//host/share", "//host/share"},            // network path, no relative link
        {"C:/x/y", "C:/x/y"},                        // ":" before the first "/"
        {"ab.c/d", "ab.c/d"},                        // "." at index 2 before the first "/"
        {"file:///tmp/a b{1}.txt", "file:///tmp/a%20b%7B1%7D.txt"},
        {"file:///tmp/a%20b", "file:///tmp/a%20b"},  // an existing escape stays
        {"http://x.org/a b", "http://x.org/a b"},
        {"/abs/path.txt", "/abs/path.txt"},
    };
    for (const Case& c : cases) EXPECT_EQ(platform::shellTarget(c.link, cwd()), c.target) << c.link;
}

TEST(Launcher, programLinksSplitOnlyWhenQuotedOrWithoutBlankBefore) {
    struct Case { const char* link; bool split; const char* program; const char* arguments; };
    const Case cases[] = {
        {"C:\\tools\\run.exe -a b", true, "C:\\tools\\run.exe", "-a b"},
        {"C:\\my tools\\run.EXE -a", false, "", ""},
        {"\"C:\\my tools\\run.EXE\" -a \"x y\"", true, "\"C:\\my tools\\run.EXE\"", "-a \"x y\""},
        {"run.exe", false, "", ""},
        {"notes.txt", false, "", ""},
    };
    for (const Case& c : cases) {
        std::string program, arguments;
        EXPECT_EQ(platform::splitProgramLink(c.link, program, arguments), c.split) << c.link;
        if (c.split) {
            EXPECT_EQ(program, c.program);
            EXPECT_EQ(arguments, c.arguments);
        }
    }
}

TEST(Launcher, shellOpenRetriesASplitProgramWithAnArgumentArray) {
    LaunchRecorder rec;
    rec.results = {2, 42};
    EXPECT_EQ(platform::shellOpen("\"/opt/my tools/run.EXE\" -a \"x y\";rm"), "");
    ASSERT_EQ(rec.requests.size(), 2u);
    EXPECT_EQ(rec.requests[0].argv, (std::vector<std::string>{"xdg-open", "\"/opt/my tools/run.EXE\" -a \"x y\";rm"}));
    EXPECT_EQ(rec.requests[1].argv, (std::vector<std::string>{"/opt/my tools/run.EXE", "-a", "x y;rm"}));

    LaunchRecorder unsplit;
    unsplit.results = {2};
    EXPECT_EQ(platform::shellOpen("/opt/my tools/run.EXE -a"), "Error: File not found");
    EXPECT_EQ(unsplit.requests.size(), 1u);
}

TEST(Launcher, errorTexts) {
    EXPECT_EQ(platform::launchErrorText(0), "Error: Out of Memory");
    EXPECT_EQ(platform::launchErrorText(2), "Error: File not found");
    EXPECT_EQ(platform::launchErrorText(3), "Error: Directory not");
    EXPECT_EQ(platform::launchErrorText(11), "Error: Wrong application format");
    EXPECT_EQ(platform::launchErrorText(5), "Error Nr: 5 in ShellExecute");
    EXPECT_EQ(platform::launchErrorText(33), "");
}

TEST(Launcher, linkFolders) {
    EXPECT_EQ(platform::linkFolder("notes.txt"), cwd());
    EXPECT_EQ(platform::linkFolder("\"/home/u/a b/notes.txt\""), "/home/u/a b");
    EXPECT_EQ(platform::linkFolder("/notes.txt"), "/");
    EXPECT_EQ(platform::linkFolder("http://x.org/a/b/"), "http://x.org/a");
    EXPECT_EQ(platform::linkFolder("docs/sub/a.txt"), "docs/sub");

    LaunchRecorder rec;
    EXPECT_EQ(platform::showLinkFolder("notes.txt"), "");
    ASSERT_EQ(rec.requests.size(), 1u);
    EXPECT_EQ(rec.requests[0].argv.back(), cwd());
}

TEST(Launcher, openLinkFallsBackToTheCommandLineAndReportsAnInvalidLink) {
    LaunchRecorder rec;
    rec.results = {2, 2};
    std::string shown;
    EXPECT_FALSE(platform::openLink("nothing-here", [&](const std::string& m) { shown = m; }));
    EXPECT_EQ(shown, "invalid Link");
    shown.clear();
    EXPECT_FALSE(platform::openLink("", [&](const std::string& m) { shown = m; }));
    EXPECT_EQ(shown, "invalid Link");
}

TEST(Launcher, commandTemplatesReplaceTheFirstPlaceholderOnly) {
    LaunchRecorder rec;
    EXPECT_TRUE(platform::runCommandTemplate("/opt/app/conv.exe %1 --out %1", "a b.txt"));
    ASSERT_EQ(rec.requests.size(), 1u);
    EXPECT_EQ(rec.requests[0].argv, (std::vector<std::string>{"/opt/app/conv.exe", "a b.txt", "--out", "%1"}));
    EXPECT_EQ(rec.requests[0].workingFolder, "/opt/app");
    EXPECT_FALSE(rec.requests[0].wait);
}

TEST(Launcher, realProgramsStartWithoutAShell) {
    const std::string marker = (std::filesystem::temp_directory_path() / "trevixLauncherMarker").string();
    std::filesystem::remove(marker);
    // Through a shell the ";" would run touch; as an argument array it is one harmless word.
    EXPECT_TRUE(platform::runCommandLine("/bin/echo x;touch " + marker));
    EXPECT_FALSE(platform::runCommandLine("/no/such/program.exe"));
    usleep(200000);
    EXPECT_FALSE(std::filesystem::exists(marker));
}

TEST(Launcher, fileIdentity) {
    const auto dir = std::filesystem::temp_directory_path();
    const std::string a = (dir / "trevixIdA.txt").string(), b = (dir / "trevixIdB.txt").string();
    std::ofstream(a) << "one";
    std::ofstream(b) << "two";
    const int fa = open(a.c_str(), O_RDONLY), fa2 = open(a.c_str(), O_RDONLY), fb = open(b.c_str(), O_RDONLY);
    platform::TfileIdentity ia, ia2, ib, bad;
    ASSERT_TRUE(platform::getFileIdentity(fa, ia));
    ASSERT_TRUE(platform::getFileIdentity(fa2, ia2));
    ASSERT_TRUE(platform::getFileIdentity(fb, ib));
    EXPECT_TRUE(platform::sameFileVersion(ia, ia2));
    EXPECT_FALSE(platform::sameFile(ia, ib));
    bad.inode = 7;
    EXPECT_FALSE(platform::getFileIdentity(-1, bad));
    EXPECT_EQ(bad.inode, 0u);
    close(fa), close(fa2), close(fb);
    std::filesystem::remove(a), std::filesystem::remove(b);
}
