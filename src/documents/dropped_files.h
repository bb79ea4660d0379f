#pragma once
// What a drop on the main window hands over, without widgets.

#include <QList>
#include <QString>
#include <QUrl>

// The path of the first local file among the dropped URLs, in the order the
// source gave them; empty when there is none (web links, other schemes).
QString FirstDroppedFile(const QList<QUrl> &urls);
