#include "ComFixture.h"

namespace {

ProcessResult registerCommand(const QStringList& args) {
    return run(REGISTER_COMMAND_FILE, args);
}
ProcessResult hostProcess(const QString& progId) {
    return run(TEST_HOST_FILE, {progId});
}

} // namespace

// The whole road as a deployment takes it: the command registers the library, a host
// in another process creates the class by its identifier and calls it by name.
TEST_F(ComRegistry, RegisterCreateInAnotherProcessUnregister) {
    const QString file = componentFile();
    ProcessResult registered = registerCommand({TEST_COMPONENT_FILE});
    ASSERT_EQ(registered.exitCode, 0) << registered.err.toStdString();
    EXPECT_TRUE(registered.out.contains("Registered ComTest.Counter: class "
                                        "{4f0c1a9e-2b7d-4c55-9e1a-3d6b8f2a7c01}, file " +
                                        file + ", version 1.0\n"))
        << registered.out.toStdString();
    EXPECT_TRUE(registered.out.contains("Registered ComTest.Greeter:"));
    EXPECT_TRUE(registered.out.contains("Registry: " + registryFile));

    ProcessResult host = hostProcess("ComTest.Counter");
    EXPECT_EQ(host.exitCode, 0) << host.err.toStdString();
    EXPECT_EQ(host.out, QStringLiteral("Count=5\nFail=%1|ComTest.Counter|An unknown error has "
                                       "occurred!\n")
                            .arg(platform::Error::ObjectErrorBase + 9999));

    ProcessResult unregistered = registerCommand({"--unregister", TEST_COMPONENT_FILE});
    ASSERT_EQ(unregistered.exitCode, 0) << unregistered.err.toStdString();
    EXPECT_EQ(unregistered.out.count("Unregistered ComTest."), 3);

    host = hostProcess("ComTest.Counter");
    EXPECT_EQ(host.exitCode, 1);
    EXPECT_EQ(host.out, "error=429|ComTest.Counter|Cannot create object: \"ComTest.Counter\" is "
                        "not registered\n");
}

TEST_F(ComRegistry, RegisterCommandFailsClearly) {
    const QString missing = dir.filePath("missing.so");
    const QString text = textFile();
    const QString blocked = text + "/registry.json";
    const struct {
        const char* what;
        QStringList args;
        QString registry;
        int exitCode;
        QString message;
    } cases[] = {
        {"no file", {}, registryFile, 2, "Usage: countwell-register"},
        // A file that is not there or cannot be written ends as a file failure (3), a file
        // that is no component as refused input (1).
        {"missing file", {missing}, registryFile, 3, "File not found: " + missing},
        {"missing file, unregister",
         {"--unregister", missing},
         registryFile,
         3,
         "File not found: " + missing},
        {"not a shared library", {text}, registryFile, 1, "Error in loading library " + text},
        {"no entry points",
         {PLAIN_LIBRARY_FILE},
         registryFile,
         1,
         "Can't find entry point DllRegisterServer"},
        {"registry not writable",
         {TEST_COMPONENT_FILE},
         blocked,
         3,
         "Cannot write the component registry " + blocked},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        qputenv("COM_REGISTRY_FILE", QFile::encodeName(c.registry));
        const ProcessResult r = registerCommand(c.args);
        EXPECT_EQ(r.exitCode, c.exitCode);
        EXPECT_TRUE(r.err.contains(c.message)) << r.err.toStdString();
        EXPECT_EQ(r.out, "");
    }
    EXPECT_FALSE(QFile::exists(registryFile));
}
