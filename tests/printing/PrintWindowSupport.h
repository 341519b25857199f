#pragma once

#include "printing/ReportDocument.h"

#include <QApplication>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QWidget>
#include <functional>

// What the print windows' tests share: a small document, the pages of a PDF read back, and a hand for the modal
// windows that a command opens (it acts once the window is up, inside that window's own event loop).
namespace PrintWindowSupport {

// `count` pages, each with "Side n" in large letters; A4 portrait unless `landscape`.
Gobelinox::Print::Document numberedPages(int count, bool landscape = false);

// The texts of a PDF's pages, read back with pdftotext.
QStringList pdfPages(const QString& fileName);

template <class Window> void whenShown(std::function<void(Window*)> act, int attempts = 2000)
{
    QTimer::singleShot(0, qApp, [act = std::move(act), attempts] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (auto* window = qobject_cast<Window*>(widget); window && window->isVisible()) {
                act(window);
                return;
            }
        }
        if (attempts > 0)
            whenShown<Window>(act, attempts - 1);
    });
}

} // namespace PrintWindowSupport
