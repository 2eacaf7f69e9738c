#include "document/clsDatabaseError.h"
#include "document/clsDefinitionStore.h"
#include "document/clsDocument.h"
#include "columns/clsFieldsManager.h"
#include "labels/clsLabelManager.h"
#include "ranges/clsRangeManager.h"
#include "clsRecordingPrompt.h"
#include "clsTestDatabase.h"
#include <QCryptographicHash>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

using Pairs = QList<QPair<QString, QString>>;
Q_DECLARE_METATYPE(Pairs)

namespace {
QByteArray FileHash(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha1) : QByteArray();
}

void Forget(const QString& connectionName)
{
    QSqlDatabase::database(connectionName, false).close();
    QSqlDatabase::removeDatabase(connectionName);
}

// The session's value of each setting.
QStringList Show(const QString& connectionName, const QStringList& settings)
{
    QStringList values;
    QSqlQuery q(QSqlDatabase::database(connectionName, false));
    for (const QString& setting : settings)
        values << (q.exec(QStringLiteral("show ") + setting) && q.next() ? q.value(0).toString() : QStringLiteral("<error>"));
    return values;
}
}

class tst_clsDefinitionStore : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // The schema is made once and the demo loads again without doubling; every demo
    // report then opens without a message (the FA one has no column list yet), saves
    // without one and reads back the same.
    void schemaAndDemo_data() { clsTestDatabase::AddBackendRows(); }
    void schemaAndDemo()
    {
        QXRF_OPEN_DB(db, false);
        QVERIFY(!clsDefinitionStore::HasSchema(db.Conn()));
        clsDefinitionStore::CreateSchema(db.Conn());
        QVERIFY(clsDefinitionStore::HasSchema(db.Conn()));
        clsDefinitionStore::CreateSchema(db.Conn());   // nothing to do the second time
        clsDefinitionStore::LoadDemoData(db.Conn());
        const int rows = db.Scalar(QStringLiteral("select count(*) from Rpt_FldDEF")).toInt();
        QVERIFY(rows > 100);
        clsDefinitionStore::LoadDemoData(db.Conn());
        QCOMPARE(db.Scalar(QStringLiteral("select count(*) from Rpt_FldDEF")).toInt(), rows);
        QCOMPARE(db.Scalar(QStringLiteral("select count(*) from Rpt_GlbDEF")).toInt(), 5);
        QCOMPARE(db.Scalar(QStringLiteral("select count(*) from Rpt_GlbDEF where Cols <> 0")).toInt(), 0);
        const QList<QStringList> reports{{"GL", "科目余额表"}, {"AP", "应付账款账龄分析表"}, {"WA", "工资汇总表"},
                                         {"AR", "应收账款明细表"}, {"FA", "固定资产折旧计算表"}};
        for (const QStringList& r : reports) {
            clsRecordingPrompt prompt;
            clsDocument doc;
            QCOMPARE(doc.OpenDocument(&db.Conn(), r[1], r[0], QStringLiteral("演示")), r[0] != QLatin1String("FA"));
            if (!doc.IsOpen())
                continue;
            QVERIFY2(prompt.messages.isEmpty(), qPrintable(r[0] + prompt.LastText()));
            QVERIFY(!doc.FieldsManager()->Cols.empty() && doc.RangeManager()->Ranges.size() >= 5 && !doc.LabelManager()->Labels.empty());
            const QStringList before = db.Dump(doc.m_lngReportID);
            doc.SaveReportFormat();
            QVERIFY2(prompt.messages.isEmpty() && doc.LastSaveWritten(), qPrintable(r[0] + prompt.LastText()));
            clsDocument again;
            QVERIFY(again.OpenDocument(&db.Conn(), r[1], r[0], QStringLiteral("演示")));
            QCOMPARE(again.FieldsManager()->Cols.size(), doc.FieldsManager()->Cols.size());
            QCOMPARE(again.LabelManager()->Labels.size(), doc.LabelManager()->Labels.size());
            if (r[0] != QLatin1String("AR"))   // the AR report gets its default ranges and label on the first save
                QCOMPARE(db.Dump(doc.m_lngReportID).size(), before.size());
        }
    }

    // A file is made only when asked for; opening never makes, repairs or (read-only) writes one.
    void sqliteFiles()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("报表.db"));
        const QString name = QStringLiteral("store-test");
        QVERIFY(!clsDefinitionStore::OpenSqliteFile(path, name).isEmpty());
        QVERIFY(!QFile::exists(path));

        QCOMPARE(clsDefinitionStore::CreateSqliteFile(path, name, true), QString());
        QCOMPARE(clsConnection(name).Open(QStringLiteral("select count(*) as n from Rpt_GlbDEF")).Long(QStringLiteral("n")), 5);
        clsConnection(name).Execute(QStringLiteral("drop table rpt_fundef"));
        Forget(name);
        const QByteArray hash = FileHash(path);
        QVERIFY(!clsDefinitionStore::CreateSqliteFile(path, name, true).isEmpty());
        Forget(name);

        QCOMPARE(clsDefinitionStore::OpenSqliteFile(path, name, true), QString());
        clsConnection conn(name);
        QCOMPARE(clsDefinitionStore::MissingTable(conn), QStringLiteral("rpt_fundef"));
        QVERIFY_THROWS_EXCEPTION(clsDatabaseError, conn.Execute(QStringLiteral("delete from Rpt_FldDEF")));
        Forget(name);
        QCOMPARE(FileHash(path), hash);
    }

    void connectionStrings_data()
    {
        QTest::addColumn<QString>("conninfo");
        QTest::addColumn<Pairs>("pairs");   // empty: the text is refused
        const auto p = [](const QString& k, const QString& v) { return QPair<QString, QString>(k, v); };
        QTest::newRow("plain") << QStringLiteral("host=h port=5433 dbname=d")
                               << Pairs{p("host", "h"), p("port", "5433"), p("dbname", "d")};
        QTest::newRow("quoted, blanks around =") << QStringLiteral(" password = 'a b\\'c\\\\d'  connect_timeout=3 ")
                                                 << Pairs{p("password", "a b'c\\d"), p("connect_timeout", "3")};
        QTest::newRow("escaped blank unquoted") << QStringLiteral("user=a\\ b options='-c x=1'")
                                                << Pairs{p("user", "a b"), p("options", "-c x=1")};
        QTest::newRow("uri") << QStringLiteral("postgresql://us%40r:p%20w%3A@db.example:6543/报表?connect_timeout=3&sslmode=disable")
                             << Pairs{p("user", "us@r"), p("password", "p w:"), p("host", "db.example"), p("port", "6543"),
                                      p("dbname", "报表"), p("connect_timeout", "3"), p("sslmode", "disable")};
        QTest::newRow("uri, two hosts, ipv6") << QStringLiteral("postgres://[::1]:5432,h2/d")
                                              << Pairs{p("host", "::1,h2"), p("port", "5432,"), p("dbname", "d")};
        QTest::newRow("no =") << QStringLiteral("host=h qxrf") << Pairs{};
        QTest::newRow("open quote") << QStringLiteral("password='abc") << Pairs{};
        QTest::newRow("no name") << QStringLiteral("=x") << Pairs{};
    }
    void connectionStrings()
    {
        QFETCH(QString, conninfo);
        QFETCH(Pairs, pairs);
        Pairs parsed;
        const QString error = clsDefinitionStore::ParseConnectionString(conninfo, parsed);
        QCOMPARE(error.isEmpty(), !pairs.isEmpty());
        if (error.isEmpty())
            QCOMPARE(parsed, pairs);
    }

    // Every option reaches the server whole; the settings the component relies on win
    // over the user's, timeouts the user chose stay his.
    void optionsReachTheServer()
    {
        clsTestDatabase db(QStringLiteral("postgres"), false);
        if (!db.Ready() && !clsTestDatabase::InCI())
            QSKIP("PostgreSQL not reachable");
        QVERIFY2(db.Ready(), qPrintable(db.Error()));
        const QString base = clsTestDatabase::PostgresOptions();
        const QString name = QStringLiteral("options-test");
        const QString appName = QStringLiteral("designer two O'Neil \\ x");   // the server keeps ASCII only
        QString quoted = appName;
        quoted.replace(QLatin1Char('\\'), QLatin1String("\\\\")).replace(QLatin1Char('\''), QLatin1String("\\'"));
        QCOMPARE(clsDefinitionStore::OpenPostgres(base + QStringLiteral(" application_name='") + quoted
                                                      + QStringLiteral("' options='-c standard_conforming_strings=off -c search_path=") + db.Schema()
                                                      + QStringLiteral("'"),
                                                  name, true),
                 QString());
        QCOMPARE(Show(name, {"application_name", "search_path", "standard_conforming_strings", "default_transaction_read_only"}),
                 (QStringList{appName, db.Schema(), "on", "on"}));
        QVERIFY(Show(name, {"statement_timeout"}) != QStringList{"0"});
        Forget(name);
        QCOMPARE(clsDefinitionStore::OpenPostgres(base + QStringLiteral(" options='-c statement_timeout=1234'"), name), QString());
        QCOMPARE(Show(name, {"statement_timeout", "default_transaction_read_only"}), (QStringList{"1234ms", "off"}));
        Forget(name);
        // A password with blanks and quotes arrives as one value: the server judges it,
        // not the connection-string syntax.
        const QString refused = clsDefinitionStore::OpenPostgres(base + QStringLiteral(" password='not it \\' x'"), name);
        QVERIFY2(refused.contains(QLatin1String("password authentication failed")), qPrintable(refused));
        Forget(name);
        QVERIFY(!clsDefinitionStore::OpenPostgres(base + QStringLiteral(" sslkey='a;b'"), name).isEmpty());
        Forget(name);
    }
};

QTEST_GUILESS_MAIN(tst_clsDefinitionStore)
#include "tst_clsDefinitionStore.moc"
