#pragma once

#include <QObject>
#include <QStringList>

class TJ_dm1;

// The one place a change to the achievements is announced. Every action that adds, edits, deletes,
// restores or purges an achievement reports it here once, naming the achievements it concerns; the list
// window that shows the list query (its ListPanel, while attached) listens and runs the list again with
// its search and order (ListSearch::refresh). So no action decides how the list is reloaded, and a list
// that is lent to another window is not read for nothing.
//
// One notifier per data module, made on first use as its child.
class ListChanges : public QObject
{
    Q_OBJECT
public:
    static ListChanges &of(TJ_dm1 &dm);

    // ids: the achievements the change concerns, the one to make current first (an added achievement,
    // then the one that was current before adding).
    void report(const QStringList &ids) { emit changed(ids); }

signals:
    void changed(const QStringList &ids);

private:
    explicit ListChanges(QObject *parent) : QObject(parent) {}
};
