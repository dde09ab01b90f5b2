#include "WorkingYear.h"

#include "ListSearch.h"
#include "app/J_dmA.h"

namespace WorkingYear {

QDateTime dialogValue(const TJ_dm1 &dm)
{
    return QDateTime(dm.WorkingDate.date(), QTime(0, 0));
}

bool apply(TJ_dm1 &dm, const QDateTime &confirmed)
{
    if (confirmed == dm.WorkingDate)
        return false;
    dm.WorkingDate = confirmed;
    dm.BaseSql = dm.YearListSql();
    dm.SearchSql = dm.BaseSql;
    ListSearch::run(dm, dm.BaseSql);
    return true;
}

} // namespace WorkingYear
