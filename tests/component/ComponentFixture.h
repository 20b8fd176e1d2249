#pragma once

// Tests that drive the component from other processes, the way hosts load it: a
// registry and databases of their own in a temporary folder, the component registered
// there by the register command.

#include "db/Kit.h"
#include "platform/db/Connection.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <gtest/gtest.h>

inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

inline QString componentFile() {
    return QFileInfo(QStringLiteral(COMPONENT_FILE)).canonicalFilePath();
}

struct ProcessResult {
    int exitCode = -1;
    QString out;
    QString err;
    QStringList lines() const { return out.split(u'\n', Qt::SkipEmptyParts); }
};

// One activity log line: who and what.
struct LogLine {
    QString user;
    QString activity;
    friend bool operator==(const LogLine&, const LogLine&) = default;
    friend void PrintTo(const LogLine& l, std::ostream* os) {
        *os << l.user.toStdString() << ": " << l.activity.toStdString();
    }
};

class ComponentProcess : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        registryFile = dir.filePath(QStringLiteral("registry.json"));
        env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("COM_REGISTRY_FILE"), registryFile);
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    }

    ProcessResult run(const QString& program, const QStringList& args,
                      const QProcessEnvironment& environment) const {
        QProcess process;
        process.setProcessEnvironment(environment);
        process.start(program, args);
        EXPECT_TRUE(process.waitForFinished(90000)) << program.toStdString();
        return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
                QString::fromUtf8(process.readAllStandardOutput()),
                QString::fromUtf8(process.readAllStandardError())};
    }
    ProcessResult run(const QString& program, const QStringList& args) const {
        return run(program, args, env);
    }

    ProcessResult registerCommand(const QStringList& args) const {
        return run(QStringLiteral(REGISTER_COMMAND_FILE), args);
    }

    void registerComponent() const {
        const ProcessResult r = registerCommand({componentFile()});
        ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    }

    // A fresh demo database made by the kit.
    QString demoDatabase(const QString& name) const {
        const QString file = dir.filePath(name);
        platform::db::ConnectionInfo info = platform::db::ConnectionInfo::sqlite(file);
        info.createIfMissing = true;
        std::unique_ptr<platform::db::Connection> c = platform::db::Connection::open(info);
        countwell::kit::createSchema(*c);
        countwell::kit::loadDemoData(*c);
        return file;
    }

    static QList<LogLine> log(const QString& file) {
        std::unique_ptr<platform::db::Connection> c =
            platform::db::Connection::open(platform::db::ConnectionInfo::sqlite(file));
        QList<LogLine> lines;
        for (platform::db::RecordSet rs = c->query(QStringLiteral(
                 "SELECT UserID, Activity FROM {Inventory.tbInvUserLog} ORDER BY LogID"));
             !rs.eof(); rs.moveNext())
            lines.append({rs.field(QStringLiteral("UserID")).toText(),
                          rs.field(QStringLiteral("Activity")).toText()});
        return lines;
    }

    QTemporaryDir dir;
    QString registryFile;
    QProcessEnvironment env;
};
