// The Windows programs as built for release, read back from the files with
// icoutils and libxml2's tools: the manifest that makes them DPI aware, the
// icon Explorer and the taskbar show, the version Explorer's Details tab
// shows, and no debug information.
//
// Exit code 77 (skipped) when a tool is missing; scripts/install-deps
// installs them all.
#include <gtest/gtest.h>
#include <stdio.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <ostream>
#include <regex>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

struct Program {
    const char* name;        // file name in the Windows build
    const char* resolution;  // as the version's description gives it
};

void PrintTo(const Program& program, std::ostream* os) {
    *os << program.name;
}

struct CommandResult {
    int exitCode = -1;
    std::string output;
};

CommandResult RunCommand(const std::string& command) {
    CommandResult result;
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (!pipe) return result;
    char buffer[4096];
    std::size_t got = 0;
    while ((got = fread(buffer, 1, sizeof buffer, pipe)) > 0) result.output.append(buffer, got);
    const int status = pclose(pipe);
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

std::string Quoted(const fs::path& path) {
    return "'" + path.string() + "'";
}

Bytes ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::uint16_t U16(const Bytes& b, std::size_t at) {
    return static_cast<std::uint16_t>(b[at] | b[at + 1] << 8);
}
std::uint32_t U32(const Bytes& b, std::size_t at) {
    return U16(b, at) | static_cast<std::uint32_t>(U16(b, at + 2)) << 16;
}

// The images of an .ico file by their size in pixels (0 in the directory
// stands for 256); empty when the directory does not fit the file.
std::map<int, Bytes> IcoImages(const Bytes& ico) {
    std::map<int, Bytes> images;
    if (ico.size() < 6 || U16(ico, 0) != 0 || U16(ico, 2) != 1) return {};
    const std::size_t count = U16(ico, 4);
    if (ico.size() < 6 + 16 * count) return {};
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t entry = 6 + 16 * i;
        const int size = ico[entry] == 0 ? 256 : ico[entry];
        const std::size_t bytes = U32(ico, entry + 8);
        const std::size_t offset = U32(ico, entry + 12);
        if (offset > ico.size() || bytes > ico.size() - offset) return {};
        images[size] = Bytes(ico.begin() + static_cast<std::ptrdiff_t>(offset),
                             ico.begin() + static_cast<std::ptrdiff_t>(offset + bytes));
    }
    return images;
}

// One node of a VS_VERSIONINFO tree: length, value length, type (1: text),
// a NUL-terminated UTF-16 key, the value and the children, each part
// starting on a 32-bit boundary.
struct VersionNode {
    std::string key;
    Bytes value;
    bool text = false;
    std::vector<VersionNode> children;

    const VersionNode* Child(const std::string& name) const {
        for (const VersionNode& c : children) {
            if (c.key == name) return &c;
        }
        return nullptr;
    }
    // Text values are ASCII here; anything else shows as '?'.
    std::string Text() const {
        std::string s;
        for (std::size_t i = 0; i + 1 < value.size(); i += 2) {
            const unsigned c = value[i] | value[i + 1] << 8;
            if (c == 0) break;
            s.push_back(c < 128 ? static_cast<char>(c) : '?');
        }
        return s;
    }
};

std::size_t Align4(std::size_t at) {
    return (at + 3) & ~std::size_t{3};
}

std::optional<VersionNode> ParseVersionNode(const Bytes& b, std::size_t begin, std::size_t end) {
    if (end > b.size() || end - begin < 6) return std::nullopt;
    const std::size_t length = U16(b, begin);
    const std::size_t valueLength = U16(b, begin + 2);
    VersionNode node;
    node.text = U16(b, begin + 4) == 1;
    if (length < 6 || begin + length > end) return std::nullopt;
    end = begin + length;
    std::size_t at = begin + 6;
    for (;; at += 2) {
        if (at + 2 > end) return std::nullopt;
        const unsigned c = U16(b, at);
        if (c == 0) break;
        node.key.push_back(c < 128 ? static_cast<char>(c) : '?');
    }
    at = Align4(at + 2);
    const std::size_t valueBytes = node.text ? 2 * valueLength : valueLength;
    if (at + valueBytes > end) return std::nullopt;
    node.value.assign(b.begin() + static_cast<std::ptrdiff_t>(at),
                      b.begin() + static_cast<std::ptrdiff_t>(at + valueBytes));
    at = Align4(at + valueBytes);
    while (at + 6 <= end) {
        const std::size_t childLength = U16(b, at);
        auto child = ParseVersionNode(b, at, end);
        if (!child) return std::nullopt;
        node.children.push_back(std::move(*child));
        at = Align4(at + childLength);
    }
    return node;
}

class ReleaseProgramTest : public ::testing::TestWithParam<Program> {
protected:
    void SetUp() override {
        exe = fs::path(TESSEL_WINDOWS_DIR) / GetParam().name;
        ASSERT_TRUE(fs::exists(exe)) << exe << " was not built";
        scratch = fs::temp_directory_path() /
                  ("tessel-release-" + std::to_string(::getpid()) + "-" + GetParam().name);
        fs::create_directories(scratch);
    }
    void TearDown() override { fs::remove_all(scratch); }

    // One resource of the program as wrestool extracts it: raw, or for an
    // icon group rebuilt into an .ico file with its images.
    Bytes Resource(const std::string& type, bool raw) {
        const fs::path file = scratch / ("resource-" + type);
        const auto extracted =
            RunCommand("wrestool -x " + std::string(raw ? "--raw " : "") + "--type=" + type +
                       " -o " + Quoted(file) + " " + Quoted(exe));
        EXPECT_EQ(extracted.exitCode, 0) << extracted.output;
        return ReadAll(file);
    }

    fs::path exe;
    fs::path scratch;
};

TEST_P(ReleaseProgramTest, ResourceDirectoryHasManifestIconAndVersion) {
    const auto listed = RunCommand("wrestool -l " + Quoted(exe));
    ASSERT_EQ(listed.exitCode, 0) << listed.output;
    std::printf("%s", listed.output.c_str());
    for (const char* entry :
         {"--type=24 --name=1 ", "--type=14 --name=1 ", "--type=16 --name=1 "}) {
        EXPECT_NE(listed.output.find(entry), std::string::npos) << entry << "\n" << listed.output;
    }
}

TEST_P(ReleaseProgramTest, ManifestDeclaresPerMonitorDpiAwarenessAndCommonControls) {
    const Bytes manifest = Resource("24", true);
    ASSERT_FALSE(manifest.empty());
    const fs::path file = scratch / "manifest.xml";
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(manifest.data()),
               static_cast<std::streamsize>(manifest.size()));
    const auto wellFormed = RunCommand("xmllint --noout " + Quoted(file));
    ASSERT_EQ(wellFormed.exitCode, 0) << wellFormed.output;

    // Windows honours each setting only in its own namespace and place; a
    // dpiAwareness in the 2005 namespace, say, is ignored without a word.
    const std::string asmV1 = "namespace-uri()='urn:schemas-microsoft-com:asm.v1'";
    const std::string asmV3 = "namespace-uri()='urn:schemas-microsoft-com:asm.v3'";
    const std::string settings = "/*[local-name()='assembly' and " + asmV1 +
                                 "]/*[local-name()='application' and " + asmV3 +
                                 "]/*[local-name()='windowsSettings' and " + asmV3 + "]";
    const std::string controls =
        "/*[local-name()='assembly']/*[local-name()='dependency']/"
        "*[local-name()='dependentAssembly']/*[local-name()='assemblyIdentity' and " +
        asmV1 + " and @name='Microsoft.Windows.Common-Controls']";
    struct Check {
        std::string xpath;
        std::string expected;
    };
    const std::vector<Check> checks = {
        {"string(" + settings +
             "/*[local-name()='dpiAwareness' and "
             "namespace-uri()='http://schemas.microsoft.com/SMI/2016/WindowsSettings'])",
         "PerMonitorV2, PerMonitor"},
        {"string(" + settings +
             "/*[local-name()='dpiAware' and "
             "namespace-uri()='http://schemas.microsoft.com/SMI/2005/WindowsSettings'])",
         "true/pm"},
        {"concat(" + controls + "/@type, ' ', " + controls + "/@version, ' ', " + controls +
             "/@processorArchitecture, ' ', " + controls + "/@publicKeyToken)",
         "win32 6.0.0.0 * 6595b64144ccf1df"},
        {"string(/*[local-name()='assembly' and " + asmV1 + "]/@manifestVersion)", "1.0"},
    };
    for (const Check& check : checks) {
        auto got = RunCommand("xmllint --xpath \"" + check.xpath + "\" " + Quoted(file));
        if (got.output.ends_with('\n')) got.output.pop_back();
        std::printf("%s: %s\n", GetParam().name, got.output.c_str());
        EXPECT_EQ(got.exitCode, 0) << check.xpath << "\n" << got.output;
        EXPECT_EQ(got.output, check.expected) << check.xpath;
    }
}

TEST_P(ReleaseProgramTest, IconGroupIsTheCommittedIconAtEverySize) {
    const Bytes group = Resource("14", false);
    const auto images = IcoImages(group);
    const auto committed = IcoImages(ReadAll(fs::path(TESSEL_SOURCE_DIR) / "assets/tessel.ico"));
    std::vector<int> sizes;
    for (const auto& [size, bytes] : images) sizes.push_back(size);
    EXPECT_EQ(sizes, (std::vector<int>{16, 24, 32, 48, 256}));
    for (const auto& [size, bytes] : committed) {
        ASSERT_TRUE(images.count(size)) << size;
        EXPECT_TRUE(images.at(size) == bytes)
            << "the " << size << " px image is not the committed one";
    }

    // The pictures to look at: the title bar's size, the taskbar's and
    // Explorer's largest.
    const fs::path out = fs::path(TESSEL_TEST_OUTPUT_DIR) / "release";
    fs::create_directories(out);
    const fs::path ico = scratch / "icon.ico";
    std::ofstream(ico, std::ios::binary)
        .write(reinterpret_cast<const char*>(group.data()),
               static_cast<std::streamsize>(group.size()));
    for (int size : {16, 32, 256}) {
        const fs::path png = out / (fs::path(GetParam().name).stem().string() + "-icon-" +
                                    std::to_string(size) + ".png");
        const auto written = RunCommand("icotool -x --width=" + std::to_string(size) + " -o " +
                                        Quoted(png) + " " + Quoted(ico));
        EXPECT_EQ(written.exitCode, 0) << written.output;
        EXPECT_TRUE(fs::exists(png)) << png;
    }
}

// `git ARGUMENTS` in the checkout the programs were built from: its first
// line, empty when git fails. Others may be committing there: no index lock.
std::string Git(const std::string& arguments) {
    const auto run = RunCommand("GIT_OPTIONAL_LOCKS=0 git -C " + Quoted(TESSEL_SOURCE_DIR) + " " +
                                arguments + " 2>/dev/null");
    if (run.exitCode != 0) return "";
    return run.output.substr(0, run.output.find('\n'));
}

// The fixed version's four numbers, as src/app/windows/version.cmake takes
// them: a tag's and the commits since it, or else the release the sources
// declare and the commits in the history.
std::vector<unsigned> ExpectedVersionNumbers(const std::string& described) {
    std::smatch tag;
    if (std::regex_match(described, tag,
                         std::regex(R"(v?(\d+)\.(\d+)(?:\.(\d+))?(?:-(\d+)-g[0-9a-f]+)?)"))) {
        const auto number = [&](int i) { return tag[i].matched ? std::stoul(tag[i]) : 0ul; };
        return {static_cast<unsigned>(number(1)), static_cast<unsigned>(number(2)),
                static_cast<unsigned>(number(3)), static_cast<unsigned>(number(4))};
    }
    std::ifstream in(fs::path(TESSEL_SOURCE_DIR) / "src/app/windows/version.cmake");
    const std::string script{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::smatch release;
    if (!std::regex_search(script, release,
                           std::regex(R"(\nset\(release (\d+)\.(\d+)\.(\d+)\))"))) {
        return {};
    }
    return {static_cast<unsigned>(std::stoul(release[1])),
            static_cast<unsigned>(std::stoul(release[2])),
            static_cast<unsigned>(std::stoul(release[3])),
            static_cast<unsigned>(std::stoul("0" + Git("rev-list --count HEAD")))};
}

TEST_P(ReleaseProgramTest, VersionNamesTheProgramAndTheCheckout) {
    const Bytes raw = Resource("16", true);
    const auto root = ParseVersionNode(raw, 0, raw.size());
    ASSERT_TRUE(root) << "not a VS_VERSIONINFO tree";
    ASSERT_EQ(root->key, "VS_VERSION_INFO");
    ASSERT_EQ(root->value.size(), 52u);
    EXPECT_EQ(U32(root->value, 0), 0xFEEF04BDu) << "VS_FIXEDFILEINFO signature";
    EXPECT_EQ(U32(root->value, 32), 0x40004u) << "file OS: VOS_NT_WINDOWS32";
    EXPECT_EQ(U32(root->value, 36), 1u) << "file type: VFT_APP";
    // Explorer's "File version" and "Product version": a release's numbers,
    // not flagged as a pre-release (VS_FF_PRERELEASE, 2) nor anything else
    // but an edited checkout (VS_FF_PATCHED, 4).
    const std::vector<unsigned> numbers = {U16(root->value, 10), U16(root->value, 8),
                                           U16(root->value, 14), U16(root->value, 12)};
    std::printf("%s: version %u.%u.%u.%u, flags %#x\n", GetParam().name, numbers[0], numbers[1],
                numbers[2], numbers[3], U32(root->value, 28));
    EXPECT_EQ(numbers, ExpectedVersionNumbers(Git("describe --tags --always")));
    EXPECT_NE(numbers, (std::vector<unsigned>{0, 0, 0, 0}));
    EXPECT_EQ(U32(root->value, 16), U32(root->value, 8)) << "product version, high half";
    EXPECT_EQ(U32(root->value, 20), U32(root->value, 12)) << "product version, low half";
    EXPECT_EQ(U32(root->value, 28) & ~4u, 0u) << "file flags";

    // Explorer finds the strings through the translation: the table's key
    // must be that language and code page.
    const VersionNode* varInfo = root->Child("VarFileInfo");
    ASSERT_TRUE(varInfo && varInfo->Child("Translation"));
    const Bytes& translation = varInfo->Child("Translation")->value;
    ASSERT_EQ(translation.size(), 4u);
    char tableKey[9];
    std::snprintf(tableKey, sizeof tableKey, "%04X%04X", U16(translation, 0), U16(translation, 2));
    const VersionNode* stringInfo = root->Child("StringFileInfo");
    ASSERT_TRUE(stringInfo);
    const VersionNode* table = stringInfo->Child(tableKey);
    ASSERT_TRUE(table) << "no string table " << tableKey;

    std::map<std::string, std::string> strings;
    for (const VersionNode& s : table->children) {
        strings[s.key] = s.Text();
        std::printf("%s: %s = %s\n", GetParam().name, s.key.c_str(), s.Text().c_str());
    }
    const std::string program = std::string(GetParam().name);
    EXPECT_EQ(strings["ProductName"], "Tessel");
    EXPECT_EQ(strings["FileDescription"],
              std::string("Tessel, a real-time demo (") + GetParam().resolution + ")");
    EXPECT_EQ(strings["OriginalFilename"], program);
    EXPECT_EQ(strings["InternalName"], program.substr(0, program.size() - 4));
    EXPECT_EQ(strings["CompanyName"], "bRIGHTMOOR");
    // From the show's year to the commit's.
    const std::string year = Git("log -1 --format=%cd --date=format:%Y");
    EXPECT_EQ(strings["LegalCopyright"], year == "2011"
                                             ? "Copyright (C) 2011 bRIGHTMOOR"
                                             : "Copyright (C) 2011-" + year + " bRIGHTMOOR");
    EXPECT_EQ(strings["FileVersion"], strings["ProductVersion"]);

    // The build's checkout, as described now; whether it counts as edited
    // may have changed since the build, so "-dirty" is left out.
    std::string expected = Git("describe --tags --always");
    if (expected.empty()) expected = "0.0.0-unknown";
    std::string version = strings["ProductVersion"];
    if (version.size() > 6 && version.ends_with("-dirty")) version.resize(version.size() - 6);
    EXPECT_EQ(version, expected);
}

TEST_P(ReleaseProgramTest, CarriesNoDebugInformation) {
    const auto sections = RunCommand("x86_64-w64-mingw32-objdump -h " + Quoted(exe));
    ASSERT_EQ(sections.exitCode, 0) << sections.output;
    EXPECT_EQ(sections.output.find(".debug"), std::string::npos) << sections.output;
    std::printf("%s: %ju bytes\n", GetParam().name,
                static_cast<std::uintmax_t>(fs::file_size(exe)));
}

INSTANTIATE_TEST_SUITE_P(Programs, ReleaseProgramTest,
                         ::testing::Values(Program{"tessel720.exe", "1280x720"},
                                           Program{"tessel1080.exe", "1920x1080"}),
                         [](const auto& info) {
                             const std::string name = info.param.name;
                             return name.substr(0, name.find('.'));
                         });

}  // namespace

int main(int argc, char** argv) {
    for (const char* tool : {"wrestool", "icotool", "xmllint", "x86_64-w64-mingw32-objdump"}) {
        if (std::system(("command -v " + std::string(tool) + " >/dev/null").c_str()) != 0) {
            std::printf("%s is not installed (scripts/install-deps installs it); skipping\n", tool);
            return 77;
        }
    }
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
