#pragma once

// Golden text files of the printout tests: a document through the plain-text writer, compared with the file kept
// in the test folder. The including test target names that folder as SKUE_PRINT_GOLDEN.

#include "printing/ReportDocument.h"
#include "printing/ReportWriters.h"

#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <gtest/gtest.h>

inline QString goldenPath(const QString& name) { return QStringLiteral(SKUE_PRINT_GOLDEN "/") + name; }

inline QString asText(const Gobelinox::Print::Document& document)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("out.txt"));
    Gobelinox::Print::writeDocument(document, QStringLiteral("txt"), file);
    QFile f(file);
    f.open(QIODevice::ReadOnly);
    return QString::fromUtf8(f.readAll());
}

// Compares with the golden file; SKUE_UPDATE_GOLDEN=1 writes it instead (then read the diff before committing).
inline void expectGolden(const Gobelinox::Print::Document& document, const QString& name)
{
    const QString text = asText(document);
    QFile golden(goldenPath(name));
    if (qEnvironmentVariableIntValue("SKUE_UPDATE_GOLDEN") == 1) {
        ASSERT_TRUE(golden.open(QIODevice::WriteOnly));
        golden.write(text.toUtf8());
        return;
    }
    ASSERT_TRUE(golden.open(QIODevice::ReadOnly)) << name.toStdString();
    EXPECT_EQ(text.toStdString(), QString::fromUtf8(golden.readAll()).toStdString()) << name.toStdString();
}
