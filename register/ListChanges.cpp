#include "ListChanges.h"

#include "app/J_dmA.h"

ListChanges &ListChanges::of(TJ_dm1 &dm)
{
    if (auto *notifier = dm.findChild<ListChanges *>(QString(), Qt::FindDirectChildrenOnly))
        return *notifier;
    return *new ListChanges(&dm);
}
