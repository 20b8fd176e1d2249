#pragma once

#include "platform/value/Error.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

// Readable failure messages.
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

// Every test works on a registry of its own, in a temporary folder.
class ComRegistry : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        registryFile = dir.filePath(QStringLiteral("registry.json"));
        qputenv("COM_REGISTRY_FILE", QFile::encodeName(registryFile));
    }
    void TearDown() override { qunsetenv("COM_REGISTRY_FILE"); }

    // A file with some text in it, which no loader takes for a library.
    QString textFile() const {
        const QString path = dir.filePath(QStringLiteral("notes.so"));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("not a library\n");
        return path;
    }

    QTemporaryDir dir;
    QString registryFile;
};

inline QString componentFile() {
    return QDir::cleanPath(QFileInfo(QStringLiteral(TEST_COMPONENT_FILE)).absoluteFilePath());
}

struct ProcessResult {
    int exitCode = -1;
    QString out;
    QString err;
};

inline ProcessResult run(const QString& program, const QStringList& args) {
    QProcess process;
    process.start(program, args);
    EXPECT_TRUE(process.waitForFinished(60000)) << program.toStdString();
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}

// The call must raise a platform::Error with this number and source, and a
// description that contains the given text.
inline void expectError(const std::function<void()>& call, int32_t number, const QString& source,
                        const QString& description) {
    try {
        call();
        ADD_FAILURE() << "no error raised";
    } catch (const platform::Error& e) {
        EXPECT_EQ(e.number(), number);
        EXPECT_EQ(e.source(), source);
        EXPECT_TRUE(e.description().contains(description)) << e.description().toStdString();
    }
}
