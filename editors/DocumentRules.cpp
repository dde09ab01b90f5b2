#include "DocumentRules.h"

#include "app/AppError.h"
#include "app/J_dmA.h"
#include "app/PendingLists.h"
#include "app/RowCopy.h"
#include "app/Statement.h"

namespace DocumentRules {

QString documentTitle(DocumentKind kind)
{
    switch (kind) {
    case DocumentKind::Application:
        return QStringLiteral("科技成果鉴定申请表");
    case DocumentKind::Certificate:
        return QStringLiteral("科学技术成果鉴定证书");
    case DocumentKind::Review:
        return QStringLiteral("科技成果鉴定函审表");
    case DocumentKind::Entrustment:
        return QStringLiteral("澄岭省科学技术厅科技成果鉴定委托书");
    }
    return QString();
}

Table *documentTable(TJ_dm1 &dm, DocumentKind kind)
{
    switch (kind) {
    case DocumentKind::Application:
        return dm.at_sqb;
    case DocumentKind::Certificate:
        return dm.at_jdzs;
    case DocumentKind::Review:
        return dm.at_hsb;
    case DocumentKind::Entrustment:
        return dm.at_wts;
    }
    return nullptr;
}

QString unsavedAchievementMessage()
{
    return QStringLiteral("新添加的科技成果还没有保存，请先改正并保存成果的公共数据，再填写鉴定文书！");
}

QString precondition(TJ_dm1 &dm, DocumentKind kind)
{
    if (dm.at_common->state() == DatasetState::Insert)
        return unsavedAchievementMessage();
    if (kind == DocumentKind::Application)
        return QString();
    const Table &sqb = *dm.at_sqb;
    if (sqb.isEmpty())
        return QStringLiteral("请先输入科技成果鉴定申请表！");
    const bool needsForms = kind == DocumentKind::Entrustment || !dm.IsUserEdition();
    if (!needsForms)
        return QString();
    const QString appraisalForm = sqb.text(QStringLiteral("鉴定形式"));
    const QString organisationForm = sqb.text(QStringLiteral("组织形式"));
    if (appraisalForm.isEmpty() || organisationForm.isEmpty())
        return QStringLiteral("请先选择科技成果鉴定申请表中鉴定形式和组织形式！");
    if (kind == DocumentKind::Review && appraisalForm != QLatin1String("2"))
        return QStringLiteral("科技成果鉴定申请表中鉴定形式不是函审，不能输入科技成果鉴定函审表！");
    if (kind == DocumentKind::Entrustment && organisationForm != QLatin1String("2"))
        return QStringLiteral(
            "科技成果鉴定申请表中组织形式不是委托，不能输入澄岭省科学技术厅科技成果鉴定委托书！");
    return QString();
}

namespace {

// The data module's tables of the named lists, read again after a statement changed their rows.
void refreshLists(TJ_dm1 &dm, const QStringList &lists)
{
    for (Table *t : dm.linkedTables())
        if (lists.contains(t->tableName(), Qt::CaseInsensitive))
            t->refresh();
}

} // namespace

DocumentOpening begin(TJ_dm1 &dm, DocumentKind kind)
{
    DocumentOpening opening;
    opening.kind = kind;
    Table &doc = *documentTable(dm, kind);
    if (!doc.isEmpty()) {
        opening.caption = QStringLiteral("修改") + documentTitle(kind) + QStringLiteral("--");
        return opening;
    }
    opening.isNew = true;
    opening.caption = QStringLiteral("添加") + documentTitle(kind) + QStringLiteral("--");
    doc.append(); // the ID comes from the achievement through the link
    try {
        switch (kind) {
        case DocumentKind::Application:
            prefillApplication(dm);
            break;
        case DocumentKind::Certificate:
            opening.copiedRows = prefillCertificate(dm);
            break;
        case DocumentKind::Review:
            opening.copiedRows = prefillReview(dm);
            break;
        case DocumentKind::Entrustment:
            prefillEntrustment(dm);
            break;
        }
    } catch (...) {
        doc.cancel(); // no half-made document is left pending
        throw;
    }
    return opening;
}

void finish(TJ_dm1 &dm, const DocumentOpening &opening)
{
    if (!opening.isNew)
        return;
    Table &doc = *documentTable(dm, opening.kind);
    const QStringList lists = PendingLists::listTables(doc.tableName());
    if (lists.isEmpty() || doc.isEditing())
        return; // nothing pending, or a row still pending: the mark stays and the next start settles it
    Connection &db = *dm.ac1;
    const QString id = dm.at_common->text(QStringLiteral("ID"));
    const bool saved = !doc.isEmpty();
    {
        Transaction tx(&db);
        if (!saved)
            PendingLists::clearLists(db, doc.tableName(), id); // discarded: its lists go with it
        PendingLists::unmark(db, doc.tableName(), id);         // saved: the lists are its own now
        tx.commit();
    }
    if (!saved)
        refreshLists(dm, lists);
}

namespace {

void copyField(const Dataset &from, const QString &fromField, Dataset &to, const QString &toField)
{
    to.setValue(toField, from.value(fromField));
}

// Copies the application's list rows of the achievement into a list of the new document, by the column
// names the two lists share in their leading layout. The caller holds the transaction, so that the lists
// of one document are copied whole or not at all, and refreshes the list afterwards. Returns the new rows.
QList<QPair<Table *, qint64>> copyListRows(TJ_dm1 &dm, const Table &from, Table &to,
                                           const QStringList &fromColumns, const QStringList &toColumns)
{
    const QString id = dm.at_common->text(QStringLiteral("ID"));
    RowCopy copy(dm.ac1, to.tableName(), QStringList{QStringLiteral("ID")} + toColumns,
                 QStringLiteral("select ?,") + RowCopy::joined(fromColumns) + QStringLiteral(" from ") +
                     from.tableName() + QStringLiteral(" where ID=? order by rowid"),
                 true);
    QList<qint64> rowids;
    copy.run({id, id}, &rowids);
    QList<QPair<Table *, qint64>> copied;
    for (qint64 rowid : std::as_const(rowids))
        copied.append({&to, rowid});
    return copied;
}

// In the copying transaction: the new document's lists emptied of what an earlier opening left (a
// discard that never finished), and marked pending until the document is saved or discarded.
void startPendingLists(TJ_dm1 &dm, const Table &doc)
{
    Connection &db = *dm.ac1;
    const QString id = dm.at_common->text(QStringLiteral("ID"));
    if (PendingLists::documentStored(db, doc.tableName(), id))
        throw AppError(documentTitle(doc.tableName() == QLatin1String("jdzs") ? DocumentKind::Certificate
                                                                              : DocumentKind::Review) +
                       QStringLiteral("已经保存在数据库中（可能是刚由别处保存的），请关闭窗口后重新打开。"));
    PendingLists::clearLists(db, doc.tableName(), id);
    PendingLists::mark(db, doc.tableName(), id);
}

QStringList names(const char *spaceSeparated)
{
    return QString::fromUtf8(spaceSeparated).split(QLatin1Char(' '));
}

} // namespace

void prefillApplication(TJ_dm1 &dm)
{
    const Table &common = *dm.at_common;
    Table &sqb = *dm.at_sqb;
    for (const QString &f : names("成果名称 研究起始时间 研究终止时间"))
        copyField(common, f, sqb, f);
    for (const QString &suffix :
         names("单位名称 隶属省部_代码 隶属省部_名称 所在地区_代码 所在地区_名称 单位属性 联系人 "
               "邮政编码 联系电话1 联系电话2 通信地址"))
        copyField(common, QStringLiteral("成果第一完成单位_") + suffix, sqb,
                  QStringLiteral("申请鉴定单位_") + suffix);
    for (const QString &f : names("任务来源 成果有无密级 密级"))
        copyField(common, f, sqb, f);
    copyField(common, QStringLiteral("组织鉴定单位名称"), sqb, QStringLiteral("申请组织鉴定单位"));
}

QList<QPair<Table *, qint64>> prefillCertificate(TJ_dm1 &dm)
{
    const Table &sqb = *dm.at_sqb;
    Table &jdzs = *dm.at_jdzs;
    if (!dm.IsUserEdition()) {
        bool ok = false;
        const int form = sqb.text(QStringLiteral("组织形式")).trimmed().toInt(&ok);
        const QString year = dm.WorkingYear();
        if (ok && form == 1)
            jdzs.setValue(QStringLiteral("鉴定证书编号"),
                          QStringLiteral("澄科鉴字[") + year + QStringLiteral("]第") +
                              sqb.text(QStringLiteral("主持鉴定编号")) + QStringLiteral("号"));
        else if (ok && form == 2)
            jdzs.setValue(QStringLiteral("鉴定证书编号"),
                          QStringLiteral("澄科鉴委字[") + year + QStringLiteral("]第") +
                              sqb.text(QStringLiteral("委托鉴定编号")) + QStringLiteral("号"));
    }
    copyField(*dm.at_common, QStringLiteral("成果名称"), jdzs, QStringLiteral("成果名称"));
    Transaction tx(dm.ac1);
    startPendingLists(dm, jdzs);
    auto copied = copyListRows(dm, *dm.at_sqb_wcdw, *dm.at_jdzs_wcdw, names("序号 单位名称"),
                               names("序号 完成单位名称"));
    copied += copyListRows(dm, *dm.at_sqb_ren, *dm.at_jdzs_ren,
                           names("序号 姓名 性别 出生年月 技术职称 文化程度学位 工作单位 对成果创造性贡献"),
                           names("序号 姓名 性别 出生年月 技术职称 文化程度 工作单位 对成果创造性贡献"));
    tx.commit();
    refreshLists(dm, PendingLists::listTables(jdzs.tableName()));
    return copied;
}

QList<QPair<Table *, qint64>> prefillReview(TJ_dm1 &dm)
{
    const Table &common = *dm.at_common;
    Table &hsb = *dm.at_hsb;
    copyField(common, QStringLiteral("成果名称"), hsb, QStringLiteral("成果名称"));
    copyField(common, QStringLiteral("组织鉴定单位名称"), hsb, QStringLiteral("组织鉴定单位"));
    Transaction tx(dm.ac1);
    startPendingLists(dm, hsb);
    auto copied =
        copyListRows(dm, *dm.at_sqb_wcdw, *dm.at_hsb_wcdw, names("序号 单位名称"), names("序号 单位名称"));
    tx.commit();
    refreshLists(dm, PendingLists::listTables(hsb.tableName()));
    return copied;
}

void prefillEntrustment(TJ_dm1 &dm)
{
    const Table &common = *dm.at_common;
    Table &wts = *dm.at_wts;
    wts.setValue(QStringLiteral("澄科鉴委字"),
                 QStringLiteral("澄科鉴委字[") + dm.WorkingYear() + QStringLiteral("]第") +
                     dm.at_sqb->text(QStringLiteral("委托鉴定编号")) + QStringLiteral("号"));
    copyField(common, QStringLiteral("成果名称"), wts, QStringLiteral("项目名称"));
    copyField(common, QStringLiteral("任务来源"), wts, QStringLiteral("任务来源"));
    copyField(common, QStringLiteral("项目计划编号"), wts, QStringLiteral("计划类别及编号"));
    copyField(common, QStringLiteral("研究起始时间"), wts, QStringLiteral("起始时间"));
    copyField(common, QStringLiteral("研究终止时间"), wts, QStringLiteral("终止时间"));
    copyField(common, QStringLiteral("成果第一完成单位_单位名称"), wts, QStringLiteral("项目承担单位"));
}

} // namespace DocumentRules
