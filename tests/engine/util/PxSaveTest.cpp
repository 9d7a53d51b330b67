// The save object over real files in a temporary directory: binding, flushing, closing, erasing, and what it
// does with damaged files and failed writes.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/util/PxFileStore.hpp"
#include "engine/util/PxSave.hpp"
#include "engine/util/PxSharedObjectStore.hpp"
#include "engine/util/PxStoreText.hpp"
#include "kit/Files.hpp"
#include "kit/HeadlessStage.hpp"
#include "kit/SharedObject.hpp"
#include "kit/StoreTestHooks.hpp"

namespace {

namespace fs = std::filesystem;
using namespace pxe::util;

const fs::path FIXTURES = fs::path(PIKON_SOURCE_DIR) / "tests/fixtures/store";

// Each behaviour runs on both file backends: the kit's shared objects (the default) and the plain file store.
enum class Backend { SharedObject, FileStore };
void PrintTo(Backend b, std::ostream* os) {
    *os << (b == Backend::SharedObject ? "SharedObject" : "FileStore");
}

class PxSaveTest : public ::testing::TestWithParam<Backend> {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "pxsave-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root = pattern;
        dir = root / "storage";
        store = storeIn(dir);
    }
    std::shared_ptr<IPxStoreBackend> storeIn(const fs::path& directory) {
        if (GetParam() == Backend::FileStore) return std::make_shared<PxFileStore>(directory);
        kit::SharedObject::setStorageDirectory(directory);
        return std::make_shared<PxSharedObjectStore>();
    }
    void TearDown() override {
        kit::testing::setStoreRenameHook(nullptr);
        kit::SharedObject::setStorageDirectory({});
        fs::remove_all(root);
    }

    void put(const std::string& file, const std::string& text) {
        fs::create_directories(dir);
        std::ofstream(dir / file, std::ios::binary) << text;
    }
    std::string contents(const std::string& file) {
        std::ifstream in(dir / file, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    std::string fixture(const std::string& name) {
        std::ifstream in(FIXTURES / name, std::ios::binary);
        EXPECT_TRUE(in) << name;
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    std::vector<std::string> files() {
        std::vector<std::string> out;
        if (fs::exists(dir))
            for (const auto& e : fs::directory_iterator(dir)) out.push_back(e.path().filename().string());
        std::sort(out.begin(), out.end());
        return out;
    }

    fs::path root, dir;
    std::shared_ptr<IPxStoreBackend> store;
};

INSTANTIATE_TEST_SUITE_P(Backends, PxSaveTest, ::testing::Values(Backend::SharedObject, Backend::FileStore),
                         [](const auto& backend) {
                             return backend.param == Backend::SharedObject ? "SharedObject" : "FileStore";
                         });

TEST_P(PxSaveTest, FlushWritesTheRecordAndBindReadsItBack) {
    PxSave save(store);
    ASSERT_TRUE(save.bind("pxe"));
    EXPECT_TRUE(save.checkBinding());
    EXPECT_EQ(save.name, "pxe");
    ASSERT_TRUE(save.data);
    EXPECT_TRUE(save.data->empty());
    save.data->set("mute", false);
    save.data->set("volume", 0.5);
    EXPECT_TRUE(save.flush());
    EXPECT_EQ(contents("pxe.sol"), "oy4:mutefy6:volumed0.5g");

    PxSave again(store);
    ASSERT_TRUE(again.bind("pxe"));
    EXPECT_EQ(again.data->getBool("mute"), false);
    EXPECT_EQ(again.data->getNumber("volume"), 0.5);
    EXPECT_EQ(files(), (std::vector<std::string>{"pxe.sol"}));
}

TEST_P(PxSaveTest, CloseFlushesThenUnbinds) {
    PxSave save(store);
    ASSERT_TRUE(save.bind("options"));
    save.data->set("music", true);
    std::vector<bool> calls;
    EXPECT_TRUE(save.close(0, [&](bool ok) { calls.push_back(ok); }));
    EXPECT_EQ(calls, std::vector<bool>{true});
    EXPECT_FALSE(save.checkBinding());
    EXPECT_EQ(save.data, nullptr);
    EXPECT_EQ(save.name, "");
    EXPECT_EQ(contents("options.sol"), "oy5:musictg");

    EXPECT_FALSE(save.flush(0, [&](bool ok) { calls.push_back(ok); }));
    EXPECT_FALSE(save.erase());
    EXPECT_EQ(calls.size(), 1u) << "an unbound flush calls no callback";
}

TEST_P(PxSaveTest, BindingAnotherNameLeavesTheFirstStore) {
    put("a.sol", "oy1:xi1g");
    put("b.sol", "oy1:xi2g");
    PxSave save(store);
    ASSERT_TRUE(save.bind("a"));
    save.data->set("x", 5);
    ASSERT_TRUE(save.bind("b"));
    EXPECT_EQ(save.name, "b");
    EXPECT_EQ(save.data->getInt("x"), 2);
    EXPECT_TRUE(save.flush());
    EXPECT_EQ(contents("a.sol"), "oy1:xi1g");
}

TEST_P(PxSaveTest, FlushKeepsThePreviousFileAsBackup) {
    PxSave save(store);
    ASSERT_TRUE(save.bind("pikon"));
    save.data->set("uta", false);
    ASSERT_TRUE(save.flush());
    save.data->set("uta", true);
    ASSERT_TRUE(save.flush());
    EXPECT_EQ(contents("pikon.sol"), "oy3:utatg");
    EXPECT_EQ(contents("pikon.bak.sol"), "oy3:utafg");
    ASSERT_TRUE(save.flush()) << "an unchanged record";
    EXPECT_EQ(contents("pikon.bak.sol"), "oy3:utafg");
    EXPECT_EQ(files(), (std::vector<std::string>{"pikon.bak.sol", "pikon.sol"}));
}

TEST_P(PxSaveTest, DamagedFileFallsBackToItsBackup) {
    put("pikon.sol", fixture("truncated.sol"));
    put("pikon.bak.sol", fixture("options.sol"));
    PxSave save(store);
    ::testing::internal::CaptureStderr();
    ASSERT_TRUE(save.bind("pikon"));
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "Store pikon: pikon.sol is damaged or unusable (kept as pikon.sol.corrupt-1); restored from "
              "pikon.bak.sol.\n");
    EXPECT_EQ(save.data->getString("locale"), "de-DE");
    EXPECT_EQ(contents("pikon.sol.corrupt-1"), fixture("truncated.sol"));

    // The next flush replaces the damaged file and leaves the good backup alone.
    save.data->set("music", false);
    ASSERT_TRUE(save.flush());
    EXPECT_EQ(save.data->getBool("music"), false);
    EXPECT_EQ(contents("pikon.bak.sol"), fixture("options.sol"));
    EXPECT_EQ(PxStoreText::readRecord(contents("pikon.sol"))->getBool("music"), false);
}

TEST_P(PxSaveTest, UnreadableFileWithoutGoodBackupIsMovedAsideNotDeleted) {
    struct Case {
        const char* fixture;
        const char* backup;  // a fixture for the backup, or none
    };
    const Case cases[] = {
        {"truncated.sol", nullptr},     {"class-tag.sol", nullptr},
        {"enum-tag.sol", nullptr},      {"raise.sol", nullptr},
        {"empty.sol", nullptr},         {"not-a-record.sol", nullptr},
        {"truncated.sol", "empty.sol"}, {"class-tag.sol", "truncated.sol"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fixture + std::string(" / backup ") + (c.backup ? c.backup : "none"));
        fs::remove_all(dir);
        put("options.sol", fixture(c.fixture));
        if (c.backup) put("options.bak.sol", fixture(c.backup));
        PxSave save(store);
        ASSERT_TRUE(save.bind("options"));
        EXPECT_TRUE(save.data->empty());
        EXPECT_FALSE(fs::exists(dir / "options.sol"));
        EXPECT_EQ(contents("options.sol.corrupt-1"), fixture(c.fixture));
    }

    // A second bad file gets the next number; the first one stays.
    put("options.sol", "oy1:a");
    PxSave save(store);
    ASSERT_TRUE(save.bind("options"));
    EXPECT_EQ(contents("options.sol.corrupt-1"), fixture("class-tag.sol"));
    EXPECT_EQ(contents("options.sol.corrupt-2"), "oy1:a");
}

// A record that reads but that its owner cannot use (here: "uta" must be a flag) is handled like a damaged
// file: kept aside, the backup tried and used only when it is usable itself, and one line on stderr says
// what happened and names the files.
TEST_P(PxSaveTest, UnusableRecordIsKeptAsideAndTheBackupTried) {
    const auto flagged = [](const PxSaveRecord& record) { return record.getBool("uta").has_value(); };
    struct Case {
        const char* file;
        const char* backup;  // none when null
        std::optional<bool> uta;
        const char* said;
    };
    const Case cases[] = {
        {"oy3:utay1:xg", "oy3:utatg", true,
         "Store pikon: pikon.sol is damaged or unusable (kept as pikon.sol.corrupt-1); restored from "
         "pikon.bak.sol.\n"},
        {"oy3:utay1:xg", "oy3:utai1g", std::nullopt,
         "Store pikon: pikon.sol is damaged or unusable and so is pikon.bak.sol; kept as "
         "pikon.sol.corrupt-1 and pikon.bak.sol.corrupt-1, starting afresh.\n"},
        {"", nullptr, std::nullopt,
         "Store pikon: pikon.sol is damaged or unusable and there is no backup pikon.bak.sol; kept as "
         "pikon.sol.corrupt-1, starting afresh.\n"},
        {"oy3:utatg", "oy3:utay1:xg", true, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " / backup " + (c.backup ? c.backup : "none"));
        fs::remove_all(dir);
        put("pikon.sol", c.file);
        if (c.backup) put("pikon.bak.sol", c.backup);
        PxSave save(store);
        save.usable = flagged;
        ::testing::internal::CaptureStderr();
        ASSERT_TRUE(save.bind("pikon"));
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), c.said);
        EXPECT_EQ(save.data->getBool("uta"), c.uta);
        if (*c.said) {
            EXPECT_EQ(contents("pikon.sol.corrupt-1"), c.file);
        }
        if (c.backup && (c.uta || !*c.said)) {
            EXPECT_EQ(contents("pikon.bak.sol"), c.backup) << "opening never rewrites the backup";
        } else if (c.backup) {
            EXPECT_EQ(contents("pikon.bak.sol.corrupt-1"), c.backup) << "a bad backup behind a bad file";
        }

        // The next save keeps a usable backup; an unusable one gives way to the usable file.
        save.data->set("uta", false);
        ASSERT_TRUE(save.flush());
        EXPECT_EQ(contents("pikon.sol"), "oy3:utafg");
        if (c.uta && *c.said) {
            EXPECT_EQ(contents("pikon.bak.sol"), c.backup);
        }
        if (!*c.said) {
            EXPECT_EQ(contents("pikon.bak.sol"), c.file);
        }
    }
}

// With every number up to 1000 taken by earlier bad files, a damaged store could neither open nor save again.
// The oldest copy gives way, the others move down one, and the newest takes the last number.
TEST_P(PxSaveTest, TheOldestKeptAsideCopyGivesWayToANewOne) {
    constexpr int COPIES = 1000;
    for (int n = 1; n <= COPIES; ++n)
        put("pikon.sol.corrupt-" + std::to_string(n), "copy " + std::to_string(n));
    put("pikon.sol", "oy3:uta");
    PxSave save(store);
    ::testing::internal::CaptureStderr();
    ASSERT_TRUE(save.bind("pikon"));
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("kept as pikon.sol.corrupt-1000, starting afresh"), std::string::npos) << said;
    EXPECT_EQ(contents("pikon.sol.corrupt-1"), "copy 2");
    EXPECT_EQ(contents("pikon.sol.corrupt-999"), "copy 1000");
    EXPECT_EQ(contents("pikon.sol.corrupt-1000"), "oy3:uta");
    EXPECT_EQ(files().size(), std::size_t{COPIES});

    save.data->set("uta", true);
    EXPECT_TRUE(save.flush());
    EXPECT_EQ(contents("pikon.sol"), "oy3:utatg");
}

// A file too large to read, or a folder or a pipe in the file's place, once kept the store from opening at
// all, silently. Now the backup is tried; a regular file is kept aside, anything else is left in place with
// the store in memory only; one line on stderr says which.
TEST_P(PxSaveTest, FileThatCannotBeReadFallsBackToItsBackup) {
    enum class Kind { TooLarge, Folder, Pipe };
    struct Case {
        const char* what;
        Kind kind;
        bool backup;
    };
    const Case cases[] = {
        {"too large", Kind::TooLarge, false}, {"too large, good backup", Kind::TooLarge, true},
        {"a folder", Kind::Folder, false},    {"a folder, good backup", Kind::Folder, true},
        {"a pipe", Kind::Pipe, false},        {"a pipe, good backup", Kind::Pipe, true},
    };
    const fs::path file = dir / "options.sol";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(dir);
        fs::create_directories(dir);
        if (c.kind == Kind::TooLarge) {
            std::ofstream(file) << "og";
            fs::resize_file(file, PxSave::MAX_FILE_BYTES + 1);
        } else if (c.kind == Kind::Folder) {
            fs::create_directories(file / "inside");
        } else {
            ASSERT_EQ(mkfifo(file.c_str(), 0600), 0);
        }
        if (c.backup) put("options.bak.sol", fixture("options.sol"));

        PxSave save(store);
        ::testing::internal::CaptureStderr();
        const bool bound = save.bind("options");
        const std::string said = ::testing::internal::GetCapturedStderr();
        ASSERT_TRUE(bound);
        EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
        EXPECT_NE(said.find("options.sol"), std::string::npos) << said;
        EXPECT_EQ(save.data->getString("locale"),
                  c.backup ? std::optional<std::string>("de-DE") : std::nullopt);

        save.data->set("music", false);
        if (c.kind == Kind::TooLarge) {
            EXPECT_EQ(fs::file_size(dir / "options.sol.corrupt-1"), PxSave::MAX_FILE_BYTES + 1)
                << "kept whole";
            EXPECT_TRUE(save.flush());
            EXPECT_EQ(PxStoreText::readRecord(contents("options.sol"))->getBool("music"), false);
        } else {
            EXPECT_FALSE(save.flush()) << "in memory only";
            EXPECT_FALSE(save.erase());
            EXPECT_EQ(fs::symlink_status(file).type(),
                      c.kind == Kind::Folder ? fs::file_type::directory : fs::file_type::fifo);
            EXPECT_TRUE(fs::exists(file / "inside") || c.kind == Kind::Pipe) << "left as it was";
            EXPECT_FALSE(fs::exists(dir / "options.sol.corrupt-1"));
        }
    }
}

TEST_P(PxSaveTest, RefusedNamesAreNotOpened) {
    PxSave save(store);
    EXPECT_FALSE(save.bind("../pikon")) << "store names are plain file names";
    EXPECT_FALSE(save.checkBinding());
    EXPECT_EQ(save.data, nullptr);
    EXPECT_EQ(save.name, "");
    EXPECT_FALSE(save.bind(""));
    EXPECT_FALSE(PxSave(nullptr).bind("pikon"));
}

// Saves killed before their rename used to leave their temporary files for good (22 of them after 200
// killed saves). Opening a store removes those of its own file and backup, and nothing else.
TEST_P(PxSaveTest, OpeningRemovesStaleTemporariesOfItsOwnStoreOnly) {
    const std::vector<std::string> stale = {".pikon.sol.a1B2c3", ".pikon.sol.ZZZZZZ",
                                            ".pikon.bak.sol.000000"};
    std::vector<std::string> kept = {".options.sol.a1B2c3", ".pikon.sol.a1B2c", ".pikon.sol.a1-2c3",
                                     "pikon.sol.a1B2c3", "pikon.sol.corrupt-1"};
    for (const auto& f : stale) put(f, "oy3:uta");
    for (const auto& f : kept) put(f, "oy3:utafg");
    put("pikon.sol", "oy3:utatg");
    fs::create_directories(dir / ".pikon.sol.QQQQQQ");
    kept.insert(kept.end(), {"pikon.sol", ".pikon.sol.QQQQQQ"});
    std::sort(kept.begin(), kept.end());

    PxSave save(store);
    ASSERT_TRUE(save.bind("pikon"));
    EXPECT_EQ(save.data->getBool("uta"), true);
    EXPECT_EQ(files(), kept);
}

// A data directory that cannot be written used to go unmentioned while every save failed. The first bind says
// so once on stderr; the stores still open and the game goes on.
TEST_P(PxSaveTest, UnwritableDirectoryIsReportedOnceAndTheStoresStillOpen) {
    fs::create_directories(root);
    std::ofstream(root / "blocker") << "a file where the directory should be";
    auto blocked = storeIn(root / "blocker" / "storage");
    ::testing::internal::CaptureStderr();
    PxSave engine(blocked), progress(blocked);
    ASSERT_TRUE(engine.bind("pxe"));
    engine.data->set("volume", 0.5);
    EXPECT_FALSE(engine.flush());
    ASSERT_TRUE(progress.bind("pikon"));
    std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    EXPECT_NE(said.find("blocker"), std::string::npos) << said;

    auto writable = storeIn(dir);
    ::testing::internal::CaptureStderr();
    PxSave fine(writable);
    ASSERT_TRUE(fine.bind("pxe"));
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
}

// Limits the size of files this process may write; writes past it fail with EFBIG instead of a signal.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        _oldHandler = signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &_old);
        rlimit limit = _old;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &_old);
        signal(SIGXFSZ, _oldHandler);
    }

private:
    rlimit _old{};
    sighandler_t _oldHandler;
};

TEST_P(PxSaveTest, WriteFailingMidwayLeavesTheOldFileIntact) {
    PxSave save(store);
    ASSERT_TRUE(save.bind("pikon"));
    save.data->set("uta", true);
    ASSERT_TRUE(save.flush());
    const std::string old = contents("pikon.sol");

    save.data->set("worldArray", std::string(4096, 'x'));
    std::vector<bool> calls;
    {
        FileSizeLimit limit(1024);
        EXPECT_FALSE(save.flush(0, [&](bool ok) { calls.push_back(ok); }));
    }
    EXPECT_EQ(calls, std::vector<bool>{false});
    EXPECT_EQ(contents("pikon.sol"), old);
    EXPECT_EQ(files(), std::vector<std::string>{"pikon.sol"}) << "no temporary file is left, no backup made";
    EXPECT_EQ(save.data->getString("worldArray")->size(), 4096u) << "the record in memory is kept";
    EXPECT_TRUE(save.checkBinding());

    EXPECT_TRUE(save.flush()) << "written by the next flush";
    EXPECT_EQ(PxStoreText::readRecord(contents("pikon.sol"))->getString("worldArray")->size(), 4096u);
}

// A failed write names its store file and why, for the player: a write in the background with the writer's
// reason, at the first frame after it failed; a store whose file is a link to itself at once.
TEST_P(PxSaveTest, AFailedWriteSaysItsFileAndWhy) {
    std::vector<std::string> told;
    const auto tell = [&told](const std::string& file, const kit::WriteResult& result) {
        told.push_back(file + ": " + result.error);
    };
    const auto stage = kit::HeadlessStage::create(16, 16);
    PxSave late(store);
    late.onWriteProblem = tell;
    late.inBackground = true;
    ASSERT_TRUE(late.bind("pikon"));
    late.data->set("worldArray", std::string(4096, 'x'));
    {
        FileSizeLimit limit(1024);
        ASSERT_TRUE(late.flush());
        kit::waitForWrites();
    }
    EXPECT_TRUE(told.empty()) << "told before a frame";
    stage->nextFrame();
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].rfind("pikon.sol: ", 0), 0u) << told[0];
    EXPECT_TRUE(told[0].ends_with(std::strerror(EFBIG))) << told[0];

    fs::create_directories(dir);
    fs::create_symlink("options.sol", dir / "options.sol");
    PxSave looped(store);
    looped.onWriteProblem = tell;
    ::testing::internal::CaptureStderr();
    ASSERT_TRUE(looped.bind("options"));
    ::testing::internal::GetCapturedStderr();
    EXPECT_FALSE(looped.flush());
    EXPECT_EQ(told.back(), std::string("options.sol: ") + std::strerror(ELOOP));
}

// A save killed between linking the old file as the backup and replacing it used to leave store and backup
// one file (an editor that keeps links then changed both), and every later save left a temporary link behind;
// a failed write left them one file too. Now a start parts them, and after every save, written, failed or
// handed to the background writer, they are two files and no temporary is left.
TEST_P(PxSaveTest, StoreAndBackupAreNeverOneFile) {
    const auto inode = [this](const char* file) {
        struct stat st {};
        return ::stat((dir / file).c_str(), &st) == 0 ? st.st_ino : 0;
    };
    const auto twoFiles = [&](const char* when) {
        EXPECT_NE(inode("pikon.sol"), 0u) << when;
        EXPECT_NE(inode("pikon.sol"), inode("pikon.bak.sol")) << when;
        EXPECT_EQ(files(), (std::vector<std::string>{"pikon.bak.sol", "pikon.sol"})) << when;
    };
    put("pikon.sol", "oy3:utafg");
    fs::create_hard_link(dir / "pikon.sol", dir / "pikon.bak.sol");
    PxSave save(store);
    ASSERT_TRUE(save.bind("pikon"));
    twoFiles("after the start");
    EXPECT_EQ(contents("pikon.bak.sol"), "oy3:utafg");

    fs::remove(dir / "pikon.bak.sol");
    fs::create_hard_link(dir / "pikon.sol", dir / "pikon.bak.sol");
    save.data->set("uta", true);
    ASSERT_TRUE(save.flush());
    twoFiles("after a save over one file");
    EXPECT_EQ(contents("pikon.bak.sol"), "oy3:utafg");

    save.data->set("worldArray", std::string(4096, 'x'));
    {
        FileSizeLimit limit(1024);
        EXPECT_FALSE(save.flush());
    }
    twoFiles("after a failed save");
    EXPECT_EQ(contents("pikon.sol"), "oy3:utatg");
    EXPECT_EQ(contents("pikon.bak.sol"), "oy3:utafg") << "the backup a failed save found stays";

    save.inBackground = true;
    save.data->remove("worldArray");
    save.data->set("seenUta", true);
    ASSERT_TRUE(save.flush());
    // The write may be under way, its temporary file there: only the two names are looked at.
    EXPECT_NE(inode("pikon.sol"), inode("pikon.bak.sol")) << "right after a save handed over";
    kit::waitForWrites();
    twoFiles("once it has landed");
    EXPECT_EQ(contents("pikon.bak.sol"), "oy3:utatg");

    // A backup "restored" with a link: the store is a file of its own after the next save.
    const std::string restored = contents("pikon.bak.sol");
    fs::remove(dir / "pikon.sol");
    fs::create_symlink("pikon.bak.sol", dir / "pikon.sol");
    PxSave linked(store);
    linked.inBackground = true;
    ASSERT_TRUE(linked.bind("pikon"));
    linked.data->set("uta", false);
    ::testing::internal::CaptureStderr();
    ASSERT_TRUE(linked.flush());
    kit::waitForWrites();
    const std::string said = ::testing::internal::GetCapturedStderr();
    twoFiles("after a save over a link to the backup");
    EXPECT_EQ(PxStoreText::readRecord(contents("pikon.sol"))->getBool("uta"), false);
    EXPECT_EQ(contents("pikon.bak.sol"), restored);
    EXPECT_NE(said.find("led to its own backup"), std::string::npos) << said;
}

// A store linked to where it is to be made (a synced folder's file, set up before the first save) is a store
// not made yet: it opens empty with nothing said, and the first save makes the file through the link, which
// stays.
TEST_P(PxSaveTest, AStoreLinkedToAFileNotMadeYetIsMadeThroughTheLink) {
    fs::create_directories(root / "synced");
    fs::create_directories(dir);
    fs::create_symlink(root / "synced" / "pikon.sol", dir / "pikon.sol");
    PxSave save(store);
    ::testing::internal::CaptureStderr();
    ASSERT_TRUE(save.bind("pikon"));
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    EXPECT_TRUE(save.data->empty());
    save.data->set("uta", true);
    EXPECT_TRUE(save.flush());
    EXPECT_TRUE(fs::is_symlink(dir / "pikon.sol"));
    EXPECT_EQ(contents("pikon.sol"), "oy3:utatg");

    PxSave again(store);
    ASSERT_TRUE(again.bind("pikon"));
    EXPECT_EQ(again.data->getBool("uta"), true);
}

// The kit's hook stops a write after the temporary file is synced and before the rename, as a crash there
// would.
TEST(PxSaveSharedObject, CrashBeforeTheRenameKeepsTheOldFile) {
    std::string pattern = (fs::temp_directory_path() / "pxsave-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    const fs::path dir = fs::path(pattern) / "storage";
    kit::SharedObject::setStorageDirectory(dir);

    PxSave save;  // the default store is the kit's
    ASSERT_TRUE(save.bind("options"));
    save.data->set("music", true);
    ASSERT_TRUE(save.flush());
    EXPECT_TRUE(fs::exists(dir / "options.sol"));

    kit::testing::setStoreRenameHook([](const fs::path&, const fs::path&) { return false; });
    save.data->set("music", false);
    EXPECT_FALSE(save.flush());
    kit::testing::setStoreRenameHook(nullptr);

    PxSave after;
    ASSERT_TRUE(after.bind("options"));
    EXPECT_EQ(after.data->getBool("music"), true);
    kit::SharedObject::setStorageDirectory({});
    fs::remove_all(pattern);
}

TEST_P(PxSaveTest, DataThatCannotBeWrittenLeavesTheFileIntact) {
    PxSave save(store);
    ASSERT_TRUE(save.bind("pikon"));
    save.data->set("uta", true);
    ASSERT_TRUE(save.flush());

    auto loop = makeSaveArray();
    loop->items.push_back(loop);
    save.data->set("worldArray", loop);
    EXPECT_FALSE(save.flush());
    EXPECT_EQ(contents("pikon.sol"), "oy3:utatg");
    loop->items.clear();

    // One long string written once and referred to 200 times would read back past the reader's budget.
    auto repeated = makeSaveArray();
    repeated->items.assign(200, PxSaveValue(std::string(std::size_t{1} << 16, 'x')));
    save.data->set("worldArray", repeated);
    EXPECT_FALSE(save.flush());
    EXPECT_EQ(contents("pikon.sol"), "oy3:utatg");
    repeated->items.resize(2);
    EXPECT_TRUE(save.flush()) << "a few references stay well inside it";
    save.data->remove("worldArray");
    ASSERT_TRUE(save.flush());

    save.data = nullptr;
    EXPECT_FALSE(save.flush());
    EXPECT_EQ(contents("pikon.sol"), "oy3:utatg");
}

TEST_P(PxSaveTest, EraseDeletesTheFileAndItsBackup) {
    PxSave save(store);
    ASSERT_TRUE(save.bind("pikonstats"));
    save.data->set("hasData", true);
    ASSERT_TRUE(save.flush());
    save.data->set("hasData", false);
    ASSERT_TRUE(save.flush());
    auto before = save.data;

    EXPECT_TRUE(save.erase());
    EXPECT_TRUE(files().empty());
    EXPECT_TRUE(save.data->empty());
    EXPECT_NE(save.data, before);
    EXPECT_TRUE(save.erase()) << "nothing left to delete";

    PxSave again(store);
    ASSERT_TRUE(again.bind("pikonstats"));
    EXPECT_TRUE(again.data->empty());
}

// A store in memory whose operations can be made to fail.
class FailingStore : public IPxStoreBackend {
public:
    std::map<std::string, std::string> files;
    bool failWrites = false, failRemoves = false, failRenames = false;

    bool accepts(const std::string&) override { return true; }
    bool exists(const std::string& f) override { return files.count(f) != 0; }
    std::optional<std::string> read(const std::string& f) override {
        auto it = files.find(f);
        return it == files.end() ? std::nullopt : std::optional<std::string>(it->second);
    }
    bool write(const std::string& f, const std::string& text) override {
        if (failWrites) return false;
        files[f] = text;
        return true;
    }
    bool remove(const std::string& f) override {
        if (failRemoves) return false;
        files.erase(f);
        return true;
    }
    bool rename(const std::string& from, const std::string& to) override {
        if (failRenames || files.count(to)) return false;
        files[to] = files[from];
        files.erase(from);
        return true;
    }
    bool isRegular(const std::string& f) override { return exists(f); }
    void removeStaleTemporaries(const std::string&) override {}
    std::optional<std::string> unwritable() override { return std::nullopt; }
};

TEST(PxSaveFailures, EraseThatCannotDeleteReportsFalseAndKeepsTheBackup) {
    auto mem = std::make_shared<FailingStore>();
    mem->files = {{"pikon.sol", "oy3:utatg"}, {"pikon.bak.sol", "oy3:utafg"}};
    PxSave save(mem);
    ASSERT_TRUE(save.bind("pikon"));
    mem->failRemoves = true;
    EXPECT_FALSE(save.erase());
    EXPECT_EQ(mem->files.size(), 2u);
}

TEST(PxSaveFailures, AFailedWriteLeavesTheFileAsItWas) {
    auto mem = std::make_shared<FailingStore>();
    mem->files = {{"pikon.sol", "oy3:utatg"}};
    PxSave save(mem);
    ASSERT_TRUE(save.bind("pikon"));
    save.data->set("uta", false);
    mem->failWrites = true;
    EXPECT_FALSE(save.flush());
    EXPECT_EQ(mem->files, (std::map<std::string, std::string>{{"pikon.sol", "oy3:utatg"}}));
}

// A backup that cannot be written no longer stops the save: the store is written, and one line (once a
// binding) says that no backup was kept.
TEST(PxSaveFailures, ABackupThatCannotBeWrittenCostsOnlyTheBackup) {
    struct NoBackups : FailingStore {
        bool write(const std::string& f, const std::string& text) override {
            return f.find(".bak.") == std::string::npos && FailingStore::write(f, text);
        }
    };
    auto mem = std::make_shared<NoBackups>();
    mem->files = {{"pikon.sol", "oy3:utatg"}};
    PxSave save(mem);
    ASSERT_TRUE(save.bind("pikon"));
    ::testing::internal::CaptureStderr();
    save.data->set("uta", false);
    EXPECT_TRUE(save.flush());
    save.data->set("uta", true);
    EXPECT_TRUE(save.flush());
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "Store pikon: no backup kept (pikon.bak.sol not written); the store itself is saved.\n");
    EXPECT_EQ(mem->files, (std::map<std::string, std::string>{{"pikon.sol", "oy3:utatg"}}));
}

// An unusable file that cannot be moved aside stays in place behind its restored backup; the next flush
// replaces it and never lets it replace the backup, the last good copy.
TEST(PxSaveFailures, UnusableFileLeftInPlaceNeverBecomesTheBackup) {
    auto mem = std::make_shared<FailingStore>();
    mem->files = {{"pikon.sol", "oy3:utay1:xg"}, {"pikon.bak.sol", "oy3:utatg"}};
    mem->failRenames = true;
    PxSave save(mem);
    save.usable = [](const PxSaveRecord& record) { return record.getBool("uta").has_value(); };
    ::testing::internal::CaptureStderr();
    ASSERT_TRUE(save.bind("pikon"));
    EXPECT_EQ(
        ::testing::internal::GetCapturedStderr(),
        "Store pikon: pikon.sol is damaged or unusable (left in place); restored from pikon.bak.sol.\n");
    EXPECT_EQ(save.data->getBool("uta"), true);
    save.data->set("seen", true);
    ASSERT_TRUE(save.flush());
    EXPECT_EQ(mem->files, (std::map<std::string, std::string>{{"pikon.sol", "oy3:utaty4:seentg"},
                                                              {"pikon.bak.sol", "oy3:utatg"}}));
}

// A restore whose write-back fails says so; the backup alone then loads at the next start and is not
// replaced.
TEST(PxSaveFailures, ARestoreThatCannotBeWrittenBackLoadsTheBackupAgainNextTime) {
    auto mem = std::make_shared<FailingStore>();
    mem->files = {{"pikon.sol", "oy3:uta"}, {"pikon.bak.sol", "oy3:utatg"}};
    mem->failWrites = true;
    PxSave first(mem);
    ::testing::internal::CaptureStderr();
    ASSERT_TRUE(first.bind("pikon"));
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "Store pikon: pikon.sol is damaged or unusable (kept as pikon.sol.corrupt-1); restored from "
              "pikon.bak.sol (pikon.sol not written; the backup stays the copy that loads).\n");
    EXPECT_EQ(first.data->getBool("uta"), true);

    mem->failWrites = false;
    PxSave second(mem);
    ::testing::internal::CaptureStderr();
    ASSERT_TRUE(second.bind("pikon"));
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "Store pikon: pikon.sol is missing; restored from pikon.bak.sol.\n");
    EXPECT_EQ(second.data->getBool("uta"), true);
    EXPECT_EQ(mem->files.at("pikon.sol"), "oy3:utatg") << "written back";
    second.data->set("seen", true);
    ASSERT_TRUE(second.flush());
    EXPECT_EQ(mem->files.at("pikon.bak.sol"), "oy3:utatg");
}

TEST(PxSaveFailures, DamagedFileThatCannotBeMovedAsideIsNotOpened) {
    auto mem = std::make_shared<FailingStore>();
    mem->files = {{"pikon.sol", "oy3:uta"}};
    mem->failRenames = true;
    PxSave save(mem);
    EXPECT_FALSE(save.bind("pikon"));
    EXPECT_EQ(mem->files, (std::map<std::string, std::string>{{"pikon.sol", "oy3:uta"}}));
}

}  // namespace
