// Portable order forms as real processes: `formsmith --compile --portable`,
// the launcher unpacking into a private cache folder (XDG_CACHE_HOME in a
// temporary folder), concurrent and interrupted starts, damaged bundles, a
// cache that cannot be used, and the option parsing behind it.
#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <elf.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <sstream>

#include "apps/designer/app/command_line.h"
#include "apps/designer/app/portable_compile.h"

namespace formsmith::test {
namespace {

// The designer binary that compiles projects; `compile` runs it with the system environment, not
// with `m_env`, so the variables set up for the form's run never reach it.
const QString kDesigner = QStringLiteral(FORMSMITH_BIN_DIR "/formsmith");
// The portable template as the packer builds it: the launcher's bytes, then the compressed bundle,
// then a trailer of `kBundleTrailerSize` bytes; a portable compile appends the project's payload
// after all of it.
const QString kPortableTemplate = QStringLiteral(FORMSMITH_BIN_DIR "/Formsmith-portable.dat");
const QString kBatchProject = QStringLiteral(FORMSMITH_TEST_DATA "/package/batch.fss");
const QString kExampleProject = QStringLiteral(FORMSMITH_EXAMPLES "/order-form.fss");
// What batch.fss's start script saves beside the program before it exits.
const QByteArray kBatchResult = "7.5\r\nOrder total\r\n";
// The trailer holds an 8-byte little-endian bundle size, the 32-byte SHA-256 of the bundle, and
// the 8-byte tag "FSBNDL01": 8 + 32 + 8 = 48.
constexpr int kBundleTrailerSize = 48;

// A file that cannot be opened reads as an empty array, so a check on a missing file fails its
// comparison instead of stopping the test.
QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// True only when the file opened and every byte was written; a short write counts as failure.
bool writeAll(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// `exitCode` stays -1 until `finish` fills it; `crashed` is true when the process died from a
// signal, and `err` holds everything it wrote to stderr.
struct Outcome {
    int exitCode = -1;
    bool crashed = false;
    QByteArray err;
};

// Public, so that the case tables' setup functions can reach the fixture.
class PortableFormTest : public ::testing::Test {
public:
    // Gives each test its own cache, temporary and runtime folders inside `m_dir`, so what the
    // launcher unpacks, leaves behind or falls back to can be checked without touching the user's
    // real cache.
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        ASSERT_TRUE(QFileInfo::exists(kPortableTemplate)) << "build the formsmith_portable target";
        QDir().mkpath(path("cache"));
        QDir().mkpath(path("tmp"));
        // Qt would otherwise make its runtime folder in TMPDIR and say so.
        QDir().mkpath(path("runtime"));
        // The runtime folder must be owner-only (0700) for Qt to accept it; without that, stderr
        // gets a warning and TMPDIR gets a folder, which would break the checks that expect empty
        // stderr and an empty `tmp`.
        QFile::setPermissions(path("runtime"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        m_env = QProcessEnvironment::systemEnvironment();
        m_env.insert("XDG_CACHE_HOME", path("cache"));
        m_env.insert("TMPDIR", path("tmp"));
        m_env.insert("XDG_RUNTIME_DIR", path("runtime"));
        // The offscreen platform lets the forms start without a display;
        // `WithoutADisplayTheFormSaysSoInOneLine` removes it on purpose.
        m_env.insert("QT_QPA_PLATFORM", "offscreen");
        m_env.insert("FORMSMITH_TEST_ANSWER_BOXES", "1");
        // An inherited value would name a form file for the runtime to read, which
        // `RuntimeReadsThePayloadOfTheFileTheLauncherNames` sets per case.
        m_env.remove("FORMSMITH_FORM_FILE");
    }

    QString path(const QString& name) const { return m_dir.filePath(name); }

    // Compiles `project` with --portable to `target` (inside the temporary folder).
    QString compile(const QString& project, const QString& target) {
        // `target` may hold subfolders (such as "shop/order"), so its parent is created first; the
        // form later saves its result beside this file.
        const QString out = path(target);
        QDir().mkpath(QFileInfo(out).absolutePath());
        QProcess designer;
        designer.start(kDesigner, {"--compile", "--portable", project, out});
        // A failure only records an expectation and the path is still returned, so the run that
        // follows fails visibly rather than the test stopping here.
        EXPECT_TRUE(designer.waitForFinished(120000));
        EXPECT_EQ(designer.exitCode(), 0) << designer.readAllStandardError().toStdString();
        return out;
    }

    // Returns a heap process that the caller owns until `finish` deletes it. It runs in the
    // temporary folder with `m_env` and no arguments, and `childSetup`, if given, runs in the
    // child before the program is executed.
    QProcess* start(const QString& program, std::function<void()> childSetup = {}) {
        auto* process = new QProcess;
        process->setProcessEnvironment(m_env);
        process->setWorkingDirectory(m_dir.path());
        if (childSetup) process->setChildProcessModifier(childSetup);
        process->start(program, {});
        return process;
    }

    // Waits up to 120 s and reads the exit code, exit status and stderr before deleting the
    // process, since none of them can be read afterwards.
    Outcome finish(QProcess* process) {
        Outcome outcome;
        EXPECT_TRUE(process->waitForFinished(120000));
        outcome.exitCode = process->exitCode();
        outcome.crashed = process->exitStatus() == QProcess::CrashExit;
        outcome.err = process->readAllStandardError();
        delete process;
        return outcome;
    }

    Outcome run(const QString& program, std::function<void()> childSetup = {}) {
        return finish(start(program, std::move(childSetup)));
    }

    // The bundle's hash as the packer stored it, which names the cache folder.
    static QString storedHash(const QByteArray& portableTemplate) {
        return QString::fromLatin1(portableTemplate.mid(portableTemplate.size() - kBundleTrailerSize + 8, 32).toHex());
    }

    // The name comes from the template, not the compiled form: the payload is appended after the
    // trailer, so the form's own last 48 bytes are not the trailer.
    QString cacheFolder() const { return path("cache/formsmith/") + storedHash(readAll(kPortableTemplate)); }

    QStringList leftovers() const {
        // Hidden `.tmp-*` folders are the launcher's unfinished unpacks; after a finished start
        // there should be none.
        return QDir(path("cache/formsmith")).entryList({".tmp-*"}, QDir::Dirs | QDir::Hidden);
    }

    QTemporaryDir m_dir;
    QProcessEnvironment m_env;
};

TEST(PortableLauncher, NeedsNoDynamicLoaderAndNoSharedLibrary) {
    // Statically linked: no interpreter and no dynamic section, so it starts
    // where neither Qt nor libstdc++ is installed.
    const QByteArray launcher = readAll(QStringLiteral(FORMSMITH_BIN_DIR "/formsmith-launcher"));
    // The file must be at least as large as the ELF header before that header is copied out of it.
    ASSERT_GE(launcher.size(), static_cast<qsizetype>(sizeof(Elf64_Ehdr)));
    Elf64_Ehdr header;
    std::memcpy(&header, launcher.constData(), sizeof header);
    ASSERT_EQ(std::memcmp(header.e_ident, ELFMAG, SELFMAG), 0);
    // Proves the whole program header table lies inside the file, so each `memcpy` in the loop
    // reads only bytes of `launcher`.
    ASSERT_LE(header.e_phoff + static_cast<quint64>(header.e_phnum) * sizeof(Elf64_Phdr),
              static_cast<quint64>(launcher.size()));
    int loads = 0;
    for (int i = 0; i < header.e_phnum; ++i) {
        Elf64_Phdr segment;
        std::memcpy(&segment, launcher.constData() + header.e_phoff + i * sizeof(Elf64_Phdr), sizeof segment);
        // PT_INTERP would name a dynamic loader and PT_DYNAMIC would carry shared-library links;
        // either means the launcher needs libraries at start.
        EXPECT_NE(segment.p_type, static_cast<Elf64_Word>(PT_INTERP)) << "segment " << i;
        EXPECT_NE(segment.p_type, static_cast<Elf64_Word>(PT_DYNAMIC)) << "segment " << i;
        loads += segment.p_type == PT_LOAD;
    }
    // At least one loadable segment, so the file is a real executable image and not only a header.
    EXPECT_GT(loads, 0);
    // The portable template begins with the launcher's bytes.
    EXPECT_TRUE(readAll(kPortableTemplate).startsWith(launcher));
}

TEST_F(PortableFormTest, BundleTrailerHoldsTheSha256OfTheCompressedBundle) {
    const QByteArray portable = readAll(kPortableTemplate);
    ASSERT_GT(portable.size(), kBundleTrailerSize);
    const QByteArray trailer = portable.right(kBundleTrailerSize);
    EXPECT_EQ(trailer.right(8), QByteArray("FSBNDL01"));
    quint64 size = 0;
    // Little-endian decoding: byte 0 is the lowest. Bytes 00 10 00 00 00 00 00 00 give 0x1000 =
    // 4096.
    for (int i = 7; i >= 0; --i) size = size << 8 | static_cast<unsigned char>(trailer[i]);
    // The size must leave at least one byte before the bundle, so the start offset below cannot be
    // zero or negative.
    ASSERT_LT(size, static_cast<quint64>(portable.size() - kBundleTrailerSize));
    // The bundle is the `size` bytes that end exactly where the trailer begins.
    const QByteArray bundle = portable.mid(portable.size() - kBundleTrailerSize - static_cast<qsizetype>(size),
                                           static_cast<qsizetype>(size));
    EXPECT_EQ(QCryptographicHash::hash(bundle, QCryptographicHash::Sha256), trailer.mid(8, 32));
    // zstd's frame magic: the bundle starts where the trailer says.
    EXPECT_EQ(bundle.left(4), QByteArray::fromHex("28b52ffd"));
}

TEST_F(PortableFormTest, StartsOffscreenRunsItsStartScriptAndLaterStartsReuseTheCache) {
    const QString form = compile(kBatchProject, "shop/order");
    // The first start unpacks the bundle into the cache and then runs the form.
    const Outcome first = run(form);
    EXPECT_EQ(first.exitCode, 0) << first.err.toStdString();
    EXPECT_EQ(readAll(path("shop/result.txt")), kBatchResult) << "the file lands beside the portable form";

    const QString folder = cacheFolder();
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(folder).constData(), &info), 0) << folder.toStdString();
    // Only the owner may read, write or enter the unpacked folder.
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    EXPECT_TRUE(QFileInfo(folder + "/qt.conf").isFile());
    // A finished unpack leaves no temporary folder behind.
    EXPECT_TRUE(leftovers().isEmpty()) << leftovers().join(' ').toStdString();

    QFile::remove(path("shop/result.txt"));
    const Outcome second = run(form);
    EXPECT_EQ(second.exitCode, 0) << second.err.toStdString();
    EXPECT_EQ(readAll(path("shop/result.txt")), kBatchResult);
    struct stat again {};
    ASSERT_EQ(::stat(QFile::encodeName(folder).constData(), &again), 0);
    // An unchanged inode shows that the folder was neither removed nor replaced by a fresh unpack.
    EXPECT_EQ(again.st_ino, info.st_ino) << "a later start unpacks nothing";
}

// A modern block needs OpenSSL's libcrypto: the bundle carries it, and the
// order the portable form writes decrypts with fsd.
TEST_F(PortableFormTest, AModernBlockIsWrittenWithTheBundledLibcrypto) {
    const QString form = compile(FORMSMITH_TEST_DATA "/package/modern_order.fss", "shop/order");
    const Outcome outcome = run(form);
    ASSERT_EQ(outcome.exitCode, 0) << outcome.err.toStdString();
    // The bundle's library was unpacked under `lib` in the cache folder, the same folder the first
    // start created.
    EXPECT_TRUE(QFileInfo(cacheFolder() + "/lib/libcrypto.so.3").isFile());
    const QByteArray order = readAll(path("shop/order.txt"));
    EXPECT_TRUE(order.contains("-----Start Encrypt X25519 3948CFE0 -----")) << order.toStdString();

    QProcess fsd;
    // `fsd` takes the encrypted order, the plain file to write, and the key file.
    fsd.start(FORMSMITH_BIN_DIR "/fsd",
              {path("shop/order.txt"), path("plain.txt"), FORMSMITH_TEST_DATA "/package/modern.fsk"});
    ASSERT_TRUE(fsd.waitForFinished(30000));
    EXPECT_EQ(fsd.exitCode(), 0) << fsd.readAllStandardOutput().toStdString();
    // The block comes back between the Decrypt markers, with the text outside it unchanged, using
    // CRLF line ends.
    EXPECT_EQ(readAll(path("plain.txt")), "Order 7\r\n-----Start Decrypt-----\r\nCard 4111 1111 1111 1111\r\n"
                                          "-----Stop Decrypt-----\r\nTotal 7.50\r\n");
}

TEST_F(PortableFormTest, ExampleFormShowsItsWindow) {
    const QString form = compile(kExampleProject, "order-form");
    // Set after `compile`, so only the form's run sees it.
    m_env.insert("FORMSMITH_EXIT_AFTER_SHOW", "1");
    const Outcome outcome = run(form);
    EXPECT_FALSE(outcome.crashed);
    EXPECT_EQ(outcome.exitCode, 0) << outcome.err.toStdString();
}

TEST_F(PortableFormTest, TwoStartsAtOnceBothRunFromOneFolder) {
    const QString form = compile(kBatchProject, "order");
    // Both starts are launched before either is awaited, so they race to unpack the same bundle.
    QProcess* a = start(form);
    QProcess* b = start(form);
    const Outcome first = finish(a);
    const Outcome second = finish(b);
    EXPECT_EQ(first.exitCode, 0) << first.err.toStdString();
    EXPECT_EQ(second.exitCode, 0) << second.err.toStdString();
    // Both write the same `result.txt`, so one matching file shows only that at least one ran; the
    // exit codes show both did.
    EXPECT_EQ(readAll(path("result.txt")), kBatchResult);
    EXPECT_TRUE(QFileInfo(cacheFolder()).isDir());
    // Exactly one entry under `cache/formsmith`: the racing starts shared one folder instead of
    // each keeping its own copy.
    EXPECT_EQ(QDir(path("cache/formsmith")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size(), 1);
    EXPECT_TRUE(leftovers().isEmpty()) << leftovers().join(' ').toStdString();
}

TEST_F(PortableFormTest, StartThatDiesWhileUnpackingLeavesNoFolderAndTheNextStartWorks) {
    const QString form = compile(kBatchProject, "order");
    // A file-size limit kills the launcher (SIGXFSZ) at the first large
    // library it writes: a start that dies half-way through unpacking.
    const Outcome killed = run(form, [] {
        // With the default action, crossing the size limit kills the process; if the signal were
        // ignored, the write would only fail and the launcher could exit normally.
        std::signal(SIGXFSZ, SIG_DFL);
        rlimit noCore{0, 0};
        // No core file is written, so the killed start leaves nothing extra in the working folder.
        setrlimit(RLIMIT_CORE, &noCore);
        // The 1 MiB limit applies to every file the child writes, not to the test process, because
        // the modifier runs only in the child.
        rlimit limit{1 << 20, 1 << 20};
        setrlimit(RLIMIT_FSIZE, &limit);
    });
    // `crashed` means the launcher died from the signal, not that it exited with an error code.
    EXPECT_TRUE(killed.crashed);
    EXPECT_FALSE(QFileInfo::exists(cacheFolder())) << "no half-unpacked bundle under the final name";
    EXPECT_EQ(leftovers().size(), 1) << "the dead start's temporary folder is all that is left";

    const Outcome good = run(form);
    EXPECT_EQ(good.exitCode, 0) << good.err.toStdString();
    EXPECT_EQ(readAll(path("result.txt")), kBatchResult);
    EXPECT_TRUE(QFileInfo(cacheFolder()).isDir());
    EXPECT_TRUE(leftovers().isEmpty()) << "the next start removes what the dead one left";
}

TEST_F(PortableFormTest, DamagedBundleIsRefusedAndNothingRuns) {
    const QString form = compile(kBatchProject, "order");
    const QByteArray good = readAll(form);
    const qsizetype templateSize = readAll(kPortableTemplate).size();
    // The offsets hold for the compiled form too, because it begins with the template's bytes and
    // only appends after them.
    const qsizetype trailerAt = templateSize - kBundleTrailerSize;
    const QByteArray portable = readAll(kPortableTemplate);
    quint64 bundleSize = 0;
    // The same little-endian size decoding as in
    // `BundleTrailerHoldsTheSha256OfTheCompressedBundle`.
    for (int i = 7; i >= 0; --i) bundleSize = bundleSize << 8 | static_cast<unsigned char>(portable[trailerAt + i]);
    const qsizetype bundleAt = trailerAt - static_cast<qsizetype>(bundleSize);
    const struct {
        const char* where;
        qsizetype offset;
    } cases[] = {
        {"first byte of the bundle", bundleAt},
        {"middle of the bundle", bundleAt + static_cast<qsizetype>(bundleSize / 2)},
        {"last byte of the bundle", trailerAt - 1},
        {"stored hash", trailerAt + 8 + 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.where);
        QByteArray damaged = good;
        // Flipping the lowest bit changes exactly one byte, enough to change the SHA-256.
        damaged[c.offset] = static_cast<char>(damaged[c.offset] ^ 0x01);
        const QString copy = path("damaged");
        ASSERT_TRUE(writeAll(copy, damaged));
        // `writeAll` creates a file without the execute bit, so the copy could not start without
        // adding it.
        QFile::setPermissions(copy, QFile::permissions(copy) | QFile::ExeOwner);
        // Removes the previous case's result so that a stale file cannot pass the "nothing was
        // executed" check.
        QFile::remove(path("result.txt"));
        const Outcome outcome = run(copy);
        EXPECT_EQ(outcome.exitCode, 1);
        EXPECT_EQ(outcome.err, (copy + " is damaged (its bundle fails the SHA-256 check) and cannot start; get a "
                                       "new copy.\n")
                                   .toUtf8());
        EXPECT_FALSE(QFileInfo::exists(path("result.txt"))) << "nothing was executed";
        // Refused before anything is unpacked: no cache folder and nothing under TMPDIR.
        EXPECT_TRUE(QDir(path("cache/formsmith")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).isEmpty());
        EXPECT_TRUE(QDir(path("tmp")).isEmpty());
    }
}

TEST_F(PortableFormTest, UnusableCacheFallsBackToAPrivateTemporaryFolderSilently) {
    const QString form = compile(kBatchProject, "order");
    const struct {
        const char* what;
        std::function<void(PortableFormTest&)> prepare;
    } cases[] = {
        {"the cache path is a file",
         [](PortableFormTest& t) { ASSERT_TRUE(writeAll(t.path("cache-file"), "x")); t.m_env.insert("XDG_CACHE_HOME", t.path("cache-file")); }},
        {"the form cache folder is writable by others",
         [](PortableFormTest& t) {
             QDir().mkpath(t.path("shared/formsmith"));
             ::chmod(QFile::encodeName(t.path("shared/formsmith")).constData(), 0777);
             t.m_env.insert("XDG_CACHE_HOME", t.path("shared"));
         }},
        {"the cache folder is read-only",
         [](PortableFormTest& t) {
             QDir().mkpath(t.path("readonly"));
             ::chmod(QFile::encodeName(t.path("readonly")).constData(), 0500);
             t.m_env.insert("XDG_CACHE_HOME", t.path("readonly"));
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (::geteuid() == 0 && std::string(c.what) == "the cache folder is read-only") continue;  // root writes anyway
        c.prepare(*this);
        QFile::remove(path("result.txt"));
        const Outcome outcome = run(form);
        EXPECT_EQ(outcome.exitCode, 0) << outcome.err.toStdString();
        // The fallback is silent: stderr must be empty, not just free of errors.
        EXPECT_EQ(outcome.err, QByteArray()) << "the fallback says nothing";
        EXPECT_EQ(readAll(path("result.txt")), kBatchResult);
        // The fallback folder lives under TMPDIR, and it must be gone after the form exits.
        EXPECT_TRUE(QDir(path("tmp")).isEmpty()) << "the private folder is removed when the form ends";
    }
}

TEST_F(PortableFormTest, RuntimeReadsThePayloadOfTheFileTheLauncherNames) {
    // The bare template has no payload of its own; named a compiled form's
    // file, it runs that form and saves beside that file.
    QDir().mkpath(path("shop"));
    QProcess designer;
    // A plain compile without `--portable` writes the form file that the bare template is then
    // pointed at.
    designer.start(kDesigner, {"--compile", kBatchProject, path("shop/plain")});
    ASSERT_TRUE(designer.waitForFinished(60000));
    ASSERT_EQ(designer.exitCode(), 0);
    const QString bareTemplate = QStringLiteral(FORMSMITH_BIN_DIR "/Formsmith.dat");
    const struct {
        const char* formFile;
        int exitCode;
        bool saved;
    } cases[] = {{"shop/plain", 0, true}, {"", 1, false}, {"shop/missing", 1, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.formFile);
        QFile::remove(path("shop/result.txt"));
        // `m_env` keeps changes across cases, so each case sets or removes the variable
        // explicitly.
        if (*c.formFile)
            m_env.insert("FORMSMITH_FORM_FILE", path(c.formFile));
        else
            m_env.remove("FORMSMITH_FORM_FILE");
        const Outcome outcome = run(bareTemplate);
        EXPECT_EQ(outcome.exitCode, c.exitCode) << outcome.err.toStdString();
        EXPECT_EQ(QFileInfo::exists(path("shop/result.txt")), c.saved);
        if (std::string(c.formFile) == "shop/missing") {
            EXPECT_TRUE(outcome.err.contains(("Unable to open " + path("shop/missing")).toUtf8()))
                << outcome.err.toStdString();
        }
    }
}

TEST_F(PortableFormTest, WithoutADisplayTheFormSaysSoInOneLine) {
    const QString form = compile(kBatchProject, "order");
    // With no platform variable and no X11 or Wayland display, Qt has no platform to start on.
    for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"}) m_env.remove(name);
    const Outcome outcome = run(form);
    EXPECT_EQ(outcome.exitCode, 1);
    // Exactly one newline: the whole complaint is a single line.
    EXPECT_EQ(outcome.err.count('\n'), 1) << outcome.err.toStdString();
    // The start script did not run, so nothing was saved.
    EXPECT_FALSE(QFileInfo::exists(path("result.txt")));
}

TEST(PortableOption, ParsedOnlyWithCompile) {
    struct Case {
        std::vector<std::string> args;
        designer::CommandLine::Mode mode;
        bool portable;
        std::string project;
        std::string target;
    };
    using Mode = designer::CommandLine::Mode;
    // `--portable` is accepted before or after the project. With too few or too many arguments the
    // mode is Wrong, yet `portable` still reads true; without `--compile` it is Wrong or Window
    // and `portable` stays false.
    const Case cases[] = {
        {{"formsmith", "--compile", "--portable", "a.fss"}, Mode::Compile, true, "a.fss", ""},
        {{"formsmith", "--compile", "--portable", "a.fss", "out/b"}, Mode::Compile, true, "a.fss", "out/b"},
        {{"formsmith", "--compile", "a.fss", "--portable"}, Mode::Compile, true, "a.fss", ""},
        {{"formsmith", "--compile", "a.fss"}, Mode::Compile, false, "a.fss", ""},
        {{"formsmith", "--compile", "--portable"}, Mode::Wrong, true, "", ""},
        {{"formsmith", "--compile", "--portable", "a", "b", "c"}, Mode::Wrong, true, "", ""},
        {{"formsmith", "--portable", "a.fss"}, Mode::Wrong, false, "", ""},
        {{"formsmith", "a.fss", "--portable"}, Mode::Window, false, "", ""},
    };
    for (const Case& c : cases) {
        std::string joined;
        for (const std::string& arg : c.args) joined += arg + ' ';
        SCOPED_TRACE(joined);
        const designer::CommandLine parsed = designer::parseCommandLine(c.args);
        EXPECT_EQ(parsed.mode, c.mode);
        EXPECT_EQ(parsed.portable, c.portable);
        EXPECT_EQ(parsed.projectPath, c.project);
        EXPECT_EQ(parsed.targetPath, c.target);
    }
}

TEST(PortableOption, CompileAppendsTheSamePayloadToThePortableTemplate) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Only the plain template's path is passed in; the portable template is looked up beside it,
    // which is why removing `Formsmith-portable.dat` later makes the portable compile fail.
    const std::string plainTemplate = dir.filePath("Formsmith.dat").toStdString();
    ASSERT_TRUE(writeAll(dir.filePath("Formsmith.dat"), "plain template"));
    // The length is given explicitly so that the embedded NUL and "bundle" are kept; without the
    // 15, the array would end at the NUL.
    ASSERT_TRUE(writeAll(dir.filePath("Formsmith-portable.dat"), QByteArray("launcher\0bundle", 15)));
    ASSERT_TRUE(writeAll(dir.filePath("p.fss"), "control=form\r\ncaption=P\r\n"));
    const std::string project = dir.filePath("p.fss").toStdString();

    std::ostringstream out;
    std::ostringstream err;
    const auto compile = [&](bool portable, const char* target) {
        std::vector<std::string> args{"formsmith", "--compile", project, dir.filePath(target).toStdString()};
        // `--portable` goes in right after `--compile`, before the project and the target.
        if (portable) args.insert(args.begin() + 2, "--portable");
        return designer::runConsoleMode(designer::parseCommandLine(args), plainTemplate, out, err);
    };
    ASSERT_EQ(compile(false, "plain.exe"), 0);
    ASSERT_EQ(compile(true, "portable.exe"), 0) << err.str();
    const QByteArray plain = readAll(dir.filePath("plain.exe"));
    const QByteArray portable = readAll(dir.filePath("portable.exe"));
    // "plain template" is 14 bytes, so everything from offset 14 is the payload the compile
    // appended.
    const QByteArray payload = plain.mid(14);
    ASSERT_TRUE(plain.startsWith("plain template"));
    EXPECT_TRUE(payload.endsWith("EOF"));
    // The portable output is the portable template followed by byte for byte the same payload as
    // the plain one.
    EXPECT_EQ(portable, QByteArray("launcher\0bundle", 15) + payload);
    // `out` gathers both compiles, so each "has been created" line appears once, in order.
    EXPECT_EQ(out.str(), dir.filePath("plain.exe").toStdString() + " has been created.\n" +
                             dir.filePath("portable.exe").toStdString() + " has been created.\n");

    // Without the portable template only the plain compile works.
    QFile::remove(dir.filePath("Formsmith-portable.dat"));
    // Clears the errors of the earlier compiles so the next check sees only the new message.
    err.str({});
    EXPECT_EQ(compile(true, "missing.exe"), 1);
    EXPECT_EQ(err.str(),
              "Unable to open " + dir.filePath("Formsmith-portable.dat").toStdString() + ": No such file or directory\n");
    // A failed compile leaves no partial output file.
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("missing.exe")));
}

}  // namespace
}  // namespace formsmith::test
