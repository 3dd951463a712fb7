// The system object's data folders: the shared data folder, the shared-elements folder, the user
// folder and the temporary folder, with their searches, write checks and preference files.
//
// Folder paths always end with "/". On Linux there are no drive letters: the whole file tree
// counts as one drive, and the user's documents root of the searches is the XDG data folder.
#include "trevix/core/vxAppFrame.h"
#include "trevix/core/vxCfgFile.h"
#include "trevix/core/vxFocRows.h"
#include "trevix/core/vxPaths.h"
#include "trevix/core/vxTvx.h"
#include "trevix/foundation/vxFiles.h"
#include "trevix/foundation/stringList.h"
#include "platform/folders.h"
#include "trevix/foundation/vxStrUtil.h"
#include "trevix/foundation/vxSysUtils.h"

#include <algorithm>

namespace trevix {

namespace {

const std::string sharedDirName = "Trevix3-sData/";
const std::string usersBaseName = "Trevix3-users/";
const std::string userPrefFile = "prefUserPath.dat";
const std::string elementsPrefFile = "prefSharedEsPath.dat";
const std::string defaultElementsName = "sharedElements/";
constexpr int64_t minFreeBytes = 10000000;

// The five library sub-folders of a shared-elements folder, in creation and copy order.
const char* const elementFolders[5] = {"colors", "symbols", "iconLib", "textures", "textureLib"};

bool endsWithNoCase(const std::string& path, const std::string& tail) {
    const std::string p = lowerAsciiStr(excludeTrailingBackslash(path));
    const std::string t = lowerAsciiStr(tail);
    return p.size() >= t.size() && p.compare(p.size() - t.size(), t.size(), t) == 0;
}

}  // namespace

// ---- Getters ----------------------------------------------------------------------------------

std::string Tvx::programDir() const { return includeTrailingDelimiter(frame_.programDir()); }
std::string Tvx::programDrive() const { return "/"; }
std::string Tvx::presetDir() const { return sharedDir + "preset/"; }
std::string Tvx::presetCfgPath() const { return presetDir() + "cfg.vx"; }
std::string Tvx::installedMarkerPath() const { return presetDir() + "installed.dat"; }
std::string Tvx::defaultElementsDir() const { return sharedDir + defaultElementsName; }
std::string Tvx::cfgDir() const { return userDir + "cfg/"; }
std::string Tvx::cfgPath() const { return cfgDir() + "cfg.vx"; }
std::string Tvx::userTempDir() const { return userDir + "temp/"; }
std::string Tvx::outputDir() const { return userTempDir() + "output/"; }
std::string Tvx::recoveredDir() const { return userTempDir() + "recovered/"; }
std::string Tvx::timeLineDir() const { return userTempDir() + "TimeLine/"; }
std::string Tvx::delLibFocsDir() const { return userTempDir() + "delLibFocs/"; }
std::string Tvx::scriptDir() const { return userDir + "script/"; }
std::string Tvx::pyScriptDir() const { return scriptDir() + "pyScript/"; }
std::string Tvx::pythonRootDir() const { return programDir() + "pythonRoot/"; }
std::string Tvx::pythonStdDir() const { return pythonRootDir() + "std/"; }
std::string Tvx::pythonSpecialDir() const { return pythonRootDir() + "special/"; }
std::string Tvx::embFocsDir() const { return userDir + "embFocs/"; }
std::string Tvx::imgLeavesDir() const { return userDir + "imgLeaves/"; }
std::string Tvx::nLinesDir() const { return userDir + "NLines/"; }
std::string Tvx::editImgDir() const { return tempDir + "editImg/"; }
std::string Tvx::tempBaseDir() const { return tempDir + "tempBase/"; }
std::string Tvx::libFocsDir() const { return libraryFolder(1); }
std::string Tvx::listFilePath() const { return libFocsDir() + "fcs.vx"; }

std::string Tvx::libraryFolder(int n) const {
    if (n < 2) return userDir + "LibFocs/";
    return userDir + "LibFocs" + std::to_string(n) + "/";
}

// Ids come from docs and the index: joinStoredName refuses one that would leave the folder.
std::string Tvx::libDocPath(const std::string& id) const { return joinStoredName(libFocsDir(), id + ".fc"); }

std::string Tvx::missingFilePath(int flag) const { return flag == 0 ? programDir() + "defMath.emf" : std::string(); }

std::vector<std::string> Tvx::candidateRoots() const {
    const std::string program = programDir();
    std::vector<std::string> roots;
    roots.push_back(program);
    roots.push_back(parentFolder(program));
    std::string documents = platform::dataHomeFolder();
    if (documents.empty()) documents = programDrive();
    roots.push_back(documents);
    // No folder of a Linux system is shared by all its users and writable for them: the shared
    // documents root stays empty and the shared data lies below the user's data folder too.
    roots.push_back(std::string());
    for (auto& r : roots)
        if (!r.empty()) r = includeTrailingDelimiter(r);
    return roots;
}

// ---- Shared data folder -----------------------------------------------------------------------

void Tvx::findSharedDir() {
    const auto roots = candidateRoots();
    std::vector<std::string> candidates;
    for (const auto& r : roots) candidates.push_back(r.empty() ? std::string() : r + sharedDirName);

    sharedDir.clear();
    for (const auto& c : candidates)
        if (!c.empty() && directoryExists(c)) {
            sharedDir = c;
            break;
        }
    if (sharedDir.empty()) {
        // D and C are made only for a program that lies in the system's program folder or on
        // its drive; on Linux every program does. Then B, then A.
        for (int i : {3, 2, 1, 0}) {
            const std::string& c = candidates[static_cast<size_t>(i)];
            if (c.empty()) continue;
            createFolder(c);
            if (directoryExists(c)) {
                sharedDir = c;
                break;
            }
        }
    }
    if (sharedDir.empty()) {
        reportWriteProtection();
        return;
    }
    ensureDirectory(presetDir());
    if (!folderIsWritable(presetDir())) reportWriteProtection();
    presetCfg = std::make_unique<TcfgFile>(presetCfgPath());
    const bool newElements = !directoryExists(defaultElementsDir());
    ensureDirectory(defaultElementsDir());
    if (!folderIsWritable(defaultElementsDir())) reportWriteProtection();
    // A new shared-elements folder starts with the palettes and textures of the folder of the same
    // name beside the program; a program without one starts with empty libraries.
    if (newElements) importSharedElements(programDir() + defaultElementsName, defaultElementsDir());
}

// ---- Shared-elements folder -------------------------------------------------------------------

void Tvx::takeSharedPath() {
    if (selectElementsDir(prefSharedPath())) return;
    if (selectElementsDir(defaultElementsDir())) return;
    reportWriteProtection();
}

bool Tvx::checkSharedPath() { return prepareElementsDir(prefSharedPath()) || prepareElementsDir(defaultElementsDir()); }

bool Tvx::prepareElementsDir(const std::string& path) const {
    if (path.size() <= 2) return false;
    if (!isSharedPathInUse(path) && !folderIsWritable(path)) return false;
    const std::string dir = includeTrailingDelimiter(path);
    for (const char* sub : elementFolders)
        if (!ensureDirectory(dir + sub + "/")) return false;
    return true;
}

bool Tvx::selectElementsDir(const std::string& path) {
    if (!prepareElementsDir(path)) return false;
    elementsDir = includeTrailingDelimiter(path);
    // The icon and texture libraries follow the folder once they exist.
    if (iconLib_) iconLibraryStart();
    if (textureLib_) textureLibraryStart();
    return true;
}

std::string Tvx::preferenceFilePath(const std::string& fileName) const {
    for (const auto& r : candidateRoots()) {
        if (r.empty()) continue;
        if (directoryExists(r + usersBaseName)) return r + usersBaseName + fileName;
    }
    return {};
}

std::string Tvx::readPreferenceFile(const std::string& fileName) {
    const std::string file = preferenceFilePath(fileName);
    if (file.empty()) return {};
    std::string line;
    readFirstLine(file, line);
    if (!line.empty() && line.back() != '/') {
        line += '/';
        writeOneLineFile(file, line);
    }
    return line;
}

std::string Tvx::prefSharedPath() {
    const std::string pref = readPreferenceFile(elementsPrefFile);
    return pref.empty() ? defaultElementsDir() : pref;
}

void Tvx::setPrefSharedPath(const std::string& path) {
    const std::string file = preferenceFilePath(elementsPrefFile);
    if (file.empty()) return;
    deleteFile(file);
    if (!path.empty() && !samePath(path, defaultElementsDir())) writeOneLineFile(file, path);
}

std::string elementsDirOfUserDir(const std::string& userDir) {
    // A user folder lies in the users' folder, which lies beside the shared data folder.
    const std::string users = includeTrailingDelimiter(parentFolder(userDir));
    std::string preferred;
    if (fileExists(users + elementsPrefFile)) readFirstLine(users + elementsPrefFile, preferred);
    if (preferred.size() > 2) return includeTrailingDelimiter(preferred);
    return includeTrailingDelimiter(parentFolder(users)) + sharedDirName + defaultElementsName;
}

bool Tvx::isSharedPathInUse(const std::string& path) const {
    return !elementsDir.empty() && samePath(path, elementsDir);
}

bool Tvx::isUserPathInUse(const std::string& path) const { return !userDir.empty() && samePath(path, userDir); }

int32_t Tvx::importSharedElements(const std::string& source, const std::string& target) {
    auto holdsLibrary = [](const std::string& dir) {
        for (const char* sub : elementFolders)
            if (directoryExists(includeTrailingDelimiter(dir) + sub)) return true;
        return false;
    };
    if (!directoryExists(source) || !holdsLibrary(source)) return 611;
    if (!directoryExists(target) || !(holdsLibrary(target) || folderIsEmpty(includeTrailingDelimiter(target))))
        return 612;
    if (samePath(source, target)) return 610;
    for (const char* sub : elementFolders) {
        const std::string name = sub;
        const uint8_t mode = (name == "iconLib" || name == "textureLib") ? 1 : 2;
        copyFolderTree(includeTrailingDelimiter(source) + name, includeTrailingDelimiter(target) + name, mode);
        // The library may have gained bitmaps: list the current folder again.
        if (name == "textureLib" && textureLib_) textureLibraryStart();
        if (name == "iconLib" && iconLib_) iconLibraryStart();
    }
    return 0;
}

// ---- User folder ------------------------------------------------------------------------------

std::string Tvx::prefUserPath() { return readPreferenceFile(userPrefFile); }

void Tvx::setPrefUserPath(const std::string& path) {
    const std::string file = preferenceFilePath(userPrefFile);
    if (file.empty()) return;
    deleteFile(file);
    if (path.empty()) return;
    if (endsWithNoCase(path, "user1")) {
        const std::string def = defaultUserPath();
        if (!def.empty() && samePath(def, path)) return;
    }
    writeOneLineFile(file, path);
}

bool Tvx::isUsersFolder(const std::string& path) { return endsWithNoCase(path, "Trevix3-users"); }

bool Tvx::usableUserDir(const std::string& path) { return folderIsWritable(path) && !isNewerVersionPath(path); }

std::string Tvx::defaultUserPath() {
    const std::string pref = prefUserPath();
    if (!pref.empty() && usableUserDir(pref)) return pref;
    for (const auto& r : candidateRoots()) {
        if (r.empty()) continue;
        const std::string base = r + usersBaseName;
        if (!directoryExists(base)) continue;
        if (usableUserDir(base + "user1/")) return base + "user1/";
        std::unique_ptr<TStringList> subs = listSubfolders(base);
        if (!subs) continue;
        for (int i = 0; i < subs->count(); ++i) {
            const std::string name = subs->get(i);
            if (name == "user1") continue;
            if (usableUserDir(base + name + "/")) return base + name + "/";
        }
    }
    return {};
}

void Tvx::findUserDir() {
    userDir = defaultUserPath();
    if (userDir.empty()) {
        const auto roots = candidateRoots();
        for (size_t i = 0; i < roots.size() && userDir.empty(); ++i) {
            const std::string& r = roots[i];
            if (r.empty()) continue;
            // Beside the program only where the shared data folder lies there too.
            if (i < 2 && !directoryExists(r + sharedDirName)) continue;
            const std::string base = r + usersBaseName;
            ensureDirectory(base);
            if (!directoryExists(base)) continue;
            for (int n = 1; n < 100000; ++n) {
                const std::string dir = base + "user" + std::to_string(n) + "/";
                if (directoryExists(dir)) continue;
                if (createFolder(dir) && directoryExists(dir)) userDir = dir;
                break;
            }
        }
    }
    if (userDir.empty()) {
        reportWriteProtection();
        return;
    }
    checkFreeSpace();

    bool failed = false;
    auto make = [&failed](const std::string& dir) {
        if (!ensureDirectory(dir)) failed = true;
    };
    make(cfgDir());
    cfg = std::make_unique<TcfgFile>(cfgPath());
    make(userTempDir());
    make(timeLineDir());
    make(recoveredDir());
    make(delLibFocsDir());
    make(outputDir());
    for (int n = 1; n <= libraryFolderCount; ++n) make(libraryFolder(n));
    make(embFocsDir());
    make(imgLeavesDir());
    make(nLinesDir());
    make(scriptDir());
    make(pyScriptDir());
    make(pyScriptDir() + "DLLs/");
    make(pyScriptDir() + "Lib/");
    if (failed) reportWriteProtection();
}

bool Tvx::checkFreeSpace() {
    const int64_t free = diskFreeBytes(userDir);
    if (free >= minFreeBytes) return false;
    warnFreeSpace();
    return true;
}

void Tvx::warnFreeSpace() {
    frame_.showInformation("Insufficient free space in User Path.\r\nPlease move the User-Directory to a larger disk.");
}

// ---- Temporary folder -------------------------------------------------------------------------

void Tvx::makeTempDir() {
    const std::string systemTemp = tempFolder();
    if (systemTemp.empty() || !forceFolders(systemTemp)) {
        reportError(0x50, "", "Computer has no temp-folder");
        return;
    }
    tempDir = includeTrailingDelimiter(systemTemp) + "Trevix" + std::to_string(majorVersion()) + "/";
    const bool ok = ensureDirectory(tempDir) && ensureDirectory(editImgDir()) && ensureDirectory(tempBaseDir());
    if (!ok) reportWriteProtection();
}

// ---- Other installations and libraries --------------------------------------------------------

std::string Tvx::legacySharedPath() const {
    const std::string p = parentFolder(programDir());
    if (fileExists(p + "Trevix2/trevix.exe")) return p + "Trevix2/root/shared/";
    if (fileExists(p + "Trevix1/trevix.exe")) return p + "Trevix1/shared/";
    return {};
}

bool Tvx::hasLibraryFolders(const std::string& path, bool all) {
    const std::string dir = includeTrailingDelimiter(path);
    if (!directoryExists(dir + "LibFocs/")) return false;
    if (!all) return true;
    return directoryExists(dir + "LibFocs2/") && directoryExists(dir + "LibFocs3/") &&
        directoryExists(dir + "embFocs/") && directoryExists(dir + "imgLeaves/");
}

int32_t Tvx::probeUserDir(const std::string& path, int32_t& writerMajor, bool& needsNewer) {
    writerMajor = 0;
    needsNewer = false;
    if (!directoryExists(path)) return 608;
    const std::string index = includeTrailingDelimiter(path) + "LibFocs/fcs.vx";
    if (!fileExists(index)) return 609;
    try {
        TfocRowsFile rows(TvxFileOpen::openRead, index);
        if (!rows.stream()) return 609;
        writerMajor = rows.writerProgramVersion();
        needsNewer = rows.needsNewerProgram();
        return 0;
    } catch (...) {
        return 609;
    }
}

int32_t Tvx::userDirCode(const std::string& path) {
    if (hasLibraryFolders(path, false) && isUserPathInUse(path)) return 610;
    int32_t major = 0;
    bool newer = false;
    const int32_t code = probeUserDir(path, major, newer);
    if (code != 0) return code;
    return newer ? 507 : 0;
}

bool Tvx::isNewerVersionPath(const std::string& path) {
    int32_t major = 0;
    bool newer = false;
    return probeUserDir(path, major, newer) == 0 && newer;
}

void Tvx::warnMissingFiles() {
    if (!missingFiles.test(0)) return;
    const std::string path = missingFilePath(0);
    if (fileExists(path)) {
        missingFiles.reset(0);
        return;
    }
    frame_.showInformation("Missing file: " + path);
}

// ---- Integration section ----------------------------------------------------------------------

void Tvx::integrationStart() {
    uint8_t type = 0;
    if (cfg && cfg->getByte(0x7FFFFFF7, type)) integrationType = type;
    hasRootAuthor = fileExists(cfgDir() + "hasRootAuthor");
}

void Tvx::integrationStop() {
    if (cfg) cfg->putByte(0x7FFFFFF7, integrationType);
}

void Tvx::saveIntegrationType() {
    if (cfg) cfg->storeByte(0x7FFFFFF7, integrationType);
}

}  // namespace trevix
