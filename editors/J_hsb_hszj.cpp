#include "J_hsb_hszj.h"

#include "EditRules.h"
#include "FormBuilder.h"
#include "J_hsb_wcdw.h"
#include "app/J_dmA.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLineEdit>
#include <QPlainTextEdit>

TJ_hsb_hszjForm::TJ_hsb_hszjForm(TJ_dm1 *dm, QWidget *parent)
    : EditorForm(dm, dm->ds_hsb_hszj, QStringLiteral("函审专家"), parent)
{
    using namespace Fields;
    const auto typeable = Typing::Typeable;
    // Created in tab order.
    FormGrid g(this, DataSource1(), body(), 2);
    g << items(QStringLiteral("序    号："), QStringLiteral("序号"), numbers(9), typeable)
      << text(QStringLiteral("函审专家姓名："), QStringLiteral("函审专家姓名"))
      << date(QStringLiteral("出生年月："), QStringLiteral("出生年月"))
             .named(QStringLiteral("csnyDBEdt"), QStringLiteral("csnysb"))
      << list(QStringLiteral("文化程度（学位）："), QStringLiteral("文化程度学位"), QStringLiteral("11"),
              typeable)
      << list(QStringLiteral("技术职务："), QStringLiteral("技术职务"), QStringLiteral("12"), typeable)
      << date(QStringLiteral("送审日期："), QStringLiteral("送审日期"))
             .named(QStringLiteral("ssrqDBEdt"), QStringLiteral("SpeedButton1"))
      << text(QStringLiteral("所学专业："), QStringLiteral("所学专业"))
      << text(QStringLiteral("现从事专业："), QStringLiteral("现从事专业"));

    const QString unit = QStringLiteral("专家所在单位_");
    FormGrid u = g.group(QStringLiteral("专家所在单位"), 2);
    u << text(QStringLiteral("单位名称："), unit + QStringLiteral("单位名称")).spanning(2);
    u.unitTreePairs(unit, typeable, QStringLiteral("代码："), QStringLiteral("名称："),
                    {QStringLiteral("lssbdmcbb"), QStringLiteral("lssbmccbb"), QStringLiteral("szdqdmcbb"),
                     QStringLiteral("szdqmccbb")});
    FormGrid phones = u.group(QStringLiteral("联系电话："), 2, 1);
    phones << text(QStringLiteral("1、"), unit + QStringLiteral("联系电话1"))
           << text(QStringLiteral("2、"), unit + QStringLiteral("联系电话2"));
    u << text(QStringLiteral("邮政编码："), unit + QStringLiteral("邮政编码"))
      << text(QStringLiteral("通信地址："), unit + QStringLiteral("通信地址")).spanning(2);
    u.layout()->setColumnStretch(1, 3); // the phones beside the postcode get the room
    u.layout()->setColumnStretch(3, 1);

    FormGrid opinion = g.group(QStringLiteral("函审意见"), 1);
    opinion << memo(QString(), QStringLiteral("函审意见"))
            << date(QStringLiteral("日期："), QStringLiteral("函审意见_日期"))
                   .named(QStringLiteral("hsyjrqDBEdt"), QStringLiteral("SpeedButton2"));
    opinion.layout()->setRowStretch(0, 1);
    g.layout()->setRowStretch(g.layout()->rowCount() - 1, 1); // the opinion takes the spare height
    control<QPlainTextEdit>(QStringLiteral("函审意见"))->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    control<QLineEdit>(QStringLiteral("hsyjrqDBEdt"))->parentWidget()->setMaximumWidth(180);

    auto *number = control<QComboBox>(QStringLiteral("序号"));
    number->setMaximumWidth(120);
    TJ_hsb_wcdwForm::emphasiseNumber(number);
    resize(600, 500);
}

bool TJ_hsb_hszjForm::SaveSBtnClick()
{
    auto *title = control<QComboBox>(QStringLiteral("技术职务"));
    QString complaint;
    if (!guarded([&] { complaint = EditRules::titleSeriesComplaint(*dm(), title->currentText()); }))
        return false;
    return complaint.isEmpty() ? postRecord() : refuse(complaint, title);
}
