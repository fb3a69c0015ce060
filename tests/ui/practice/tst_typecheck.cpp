// The resident type check's bounds, with stand-ins for node: one process per setup, shared;
// ended when idle and when its last user goes; a draft not answered in time is reported as not
// checked; a setup that cannot run says so without starting anything.
#include "ui/practice/typecheckprocess.h"

#include <QSignalSpy>
#include <QTest>

#include <csignal>
#include <sys/types.h>

using quorvel::TypeCheckProcess;

class TypeCheckTest : public QObject {
    Q_OBJECT

    static TypeCheckProcess::Setup fake(const char* node)
    {
        return {QStringLiteral(QP_FIXTURES "/") + QLatin1String(node), QStringLiteral(QP_FIXTURES "/fake-typescript"),
                QStringLiteral(QP_TYPECHECK_DIR)};
    }

private slots:
    void oneProcessPerSetupEndedWhenIdleAndWithItsLastUser()
    {
        auto first = TypeCheckProcess::shared(fake("echo-node.sh"));
        auto second = TypeCheckProcess::shared(fake("echo-node.sh"));
        QCOMPARE(first.get(), second.get());
        QVERIFY(!first->running());

        QSignalSpy checked(first.get(), &TypeCheckProcess::checked);
        const QObject owner;
        first->check(&owner, 7, QStringLiteral("test('x', async () => {});"));
        QVERIFY(first->running());
        QVERIFY(checked.wait(10000));
        QCOMPARE(checked.at(0).at(0).toULongLong(), 7u);

        // Idle: the process ends, and the next draft starts it again.
        first->setIdleMs(100);
        first->check(&owner, 8, QStringLiteral("x"));
        QVERIFY(checked.wait(10000));
        QTRY_VERIFY_WITH_TIMEOUT(!first->running(), 5000);
        first->check(&owner, 9, QStringLiteral("y"));
        QVERIFY(first->running());
        QVERIFY(checked.wait(10000));
        QCOMPARE(checked.last().at(0).toULongLong(), 9u);

        // The last user gone: the process goes with it.
        const qint64 pid = first->processId();
        QVERIFY(pid > 0);
        first.reset();
        second.reset();
        QCOMPARE(::kill(static_cast<pid_t>(pid), 0), -1);
        QVERIFY(TypeCheckProcess::shared(fake("echo-node.sh")).get() != nullptr);
    }

    void aDraftNotAnsweredInTimeIsNotChecked()
    {
        TypeCheckProcess process(fake("hanging-node.sh"));
        QSignalSpy notChecked(&process, &TypeCheckProcess::notChecked);
        const QObject owner;
        process.check(&owner, 1, QStringLiteral("x"));
        QVERIFY(notChecked.wait(TypeCheckProcess::kDraftLimitMs + 5000));
        QCOMPARE(notChecked.at(0).at(0).toULongLong(), 1u);
        QCOMPARE(notChecked.at(0).at(1).toBool(), true);  // timed out
        QVERIFY2(!process.running(), "the stuck process is ended");
    }

    void aSetupThatCannotRunSaysWhy()
    {
        auto noNode = fake("echo-node.sh");
        noNode.node = QStringLiteral("/nonexistent/node");
        QCOMPARE(noNode.missing(), QStringLiteral("node is not installed"));
        auto noCompiler = fake("echo-node.sh");
        noCompiler.typescript = QStringLiteral("/nonexistent/typescript");
        QCOMPARE(noCompiler.missing(), QStringLiteral("the TypeScript compiler (node-typescript) is not installed"));
        QCOMPARE(fake("echo-node.sh").missing(), QString());

        // A program that cannot be started is reported once, and not tried again.
        auto broken = fake("check-course.json");  // not executable
        TypeCheckProcess process(broken);
        QSignalSpy notChecked(&process, &TypeCheckProcess::notChecked);
        const QObject owner;
        process.check(&owner, 1, QStringLiteral("x"));
        QTRY_COMPARE_WITH_TIMEOUT(notChecked.size(), 1, 5000);
        QCOMPARE(notChecked.at(0).at(1).toBool(), false);
        process.check(&owner, 2, QStringLiteral("x"));
        QCOMPARE(notChecked.size(), 2);
        QVERIFY(!process.running());
    }
};

QTEST_GUILESS_MAIN(TypeCheckTest)
#include "tst_typecheck.moc"
