#pragma once

#include "common/uGlobal.h"
#include "data/dmMainDb.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <memory>

// A show on copies of the shipped data files in a temporary folder, opened by a data module that is also the
// program's dmMain. The program's folders point into the same temporary folder.
class ShowFixture
{
public:
    ShowFixture()
    {
        QDir().mkpath(m_dir.filePath(QStringLiteral("prog")));
        uGlobal::InitPaths(m_dir.filePath(QStringLiteral("prog/skue")));
        uGlobal::ResetToDefaults();
        m_standard = copy(QStringLiteral("STANDARD.GDB"), QStringLiteral("STANDARD.GDB"));
        m_member = copy(QStringLiteral("MEDLEM.FDB"), QStringLiteral("MEDLEM.FDB"));
        QDir().mkpath(m_dir.filePath(QStringLiteral("Show")));
        m_show = copy(QStringLiteral("SKUE - TOM.GDB"), QStringLiteral("Show/SKUE.GDB"));
    }
    ~ShowFixture() { close(); }

    TdmMain& open()
    {
        close();
        m_dm = std::make_unique<TdmMain>();
        m_dm->store.configure(m_standard, m_member, m_show,
                              Gobelinox::Data::DataStore::connectionParams(QStringLiteral("masterkey")));
        m_dm->OpenDatabase();
        dmMain = m_dm.get();
        return *m_dm;
    }
    void close()
    {
        if (dmMain == m_dm.get())
            dmMain = nullptr;
        m_dm.reset();
    }
    TdmMain& dm() { return *m_dm; }

    QString path(const QString& name) const { return m_dir.filePath(name); }
    const QString& showFile() const { return m_show; }
    const QString& standardFile() const { return m_standard; }
    const QString& memberFile() const { return m_member; }

    static QString shippedFile(const QString& name) { return QStringLiteral(SKUE_DATA_DIR "/") + name; }

    // The program as installed in `dir`: its folders point there, and its data folder holds the shipped files
    // as the database window finds them. Whether every file could be copied.
    static bool installProgram(const QTemporaryDir& dir)
    {
        QDir().mkpath(dir.filePath(QStringLiteral("prog/Data")));
        uGlobal::InitPaths(dir.filePath(QStringLiteral("prog/skue")));
        uGlobal::ResetToDefaults();
        for (const char* f : {"SKUE - TOM.GDB", "STANDARD.GDB", "MEDLEM.FDB"}) {
            const QString target = uGlobal::Folders().DataFolder + QString::fromLatin1(f);
            if (!QFile::copy(shippedFile(QString::fromLatin1(f)), target))
                return false;
            QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner);
        }
        return true;
    }

private:
    QString copy(const QString& name, const QString& as)
    {
        const QString target = m_dir.filePath(as);
        QFile::copy(shippedFile(name), target);
        QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner);
        return target;
    }

    QTemporaryDir m_dir;
    QString m_standard, m_member, m_show;
    std::unique_ptr<TdmMain> m_dm;
};
