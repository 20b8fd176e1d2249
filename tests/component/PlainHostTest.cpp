// A host written in plain C, with no Qt of its own, calls Adjust many times in a row,
// each in a process of its own: with a display that answers and with one that does
// not, the call comes back every time and the toolkit never ends the host. (What the
// call says is checked with a host that can read it, in ComponentTest.)
#include "tests/component/ComponentFixture.h"

#include <QStandardPaths>

namespace {

class PlainHost : public ComponentProcess {
protected:
    static constexpr int Runs = 300;

    ProcessResult adjust(const QString& program, QStringList args,
                         const QProcessEnvironment& environment) const {
        args << QStringLiteral(PLAIN_HOST_FILE) << componentFile() << QString::number(Runs);
        return run(program, args, environment);
    }

    // The environment of a host that is no Qt program: the toolkit goes to DISPLAY.
    QProcessEnvironment plain() const {
        QProcessEnvironment environment = env;
        for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
            environment.remove(QString::fromLatin1(name));
        return environment;
    }
};

const QString AllReturned = QStringLiteral("runs=300 returned=300 failed=0 killed=0");

TEST_F(PlainHost, NeverEndsWhereNoDisplayAnswers) {
    QProcessEnvironment environment = plain();
    environment.insert(QStringLiteral("DISPLAY"), QStringLiteral(":59731"));
    const ProcessResult r = adjust(QStringLiteral("env"), {}, environment);
    EXPECT_EQ(r.exitCode, 0) << r.out.toStdString() << r.err.toStdString();
    EXPECT_TRUE(r.out.contains(AllReturned)) << r.out.toStdString();
}

TEST_F(PlainHost, NeverEndsOnADisplayThatAnswers) {
    for (const char* tool : {"xvfb-run", "xauth"})
        if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
            GTEST_SKIP() << tool << " is not installed";
    const ProcessResult r = adjust(QStringLiteral("xvfb-run"),
                                   {QStringLiteral("-a"), QStringLiteral("-s"),
                                    QStringLiteral("-screen 0 1280x1024x24 -nolisten tcp")},
                                   plain());
    EXPECT_EQ(r.exitCode, 0) << r.out.toStdString() << r.err.toStdString();
    EXPECT_TRUE(r.out.contains(AllReturned)) << r.out.toStdString();
}

} // namespace
