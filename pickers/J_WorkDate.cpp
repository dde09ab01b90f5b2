#include "J_WorkDate.h"

#include <QDateTimeEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TJ_WorkDateForm::TJ_WorkDateForm(QWidget *parent)
    : QDialog(parent, Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      m_dtpMain(new QDateTimeEdit(this))
{
    setObjectName(QStringLiteral("J_WorkDateForm"));
    setWindowTitle(QStringLiteral("设置系统年度"));

    auto *prompt = new QLabel(QStringLiteral("请选择系统的工作年度："), this);
    m_dtpMain->setObjectName(QStringLiteral("dtpMain"));
    m_dtpMain->setDisplayFormat(QStringLiteral("yyyy"));
    m_dtpMain->setDateRange(QDate(1900, 1, 1), QDate(9999, 12, 31));
    m_dtpMain->setButtonSymbols(QAbstractSpinBox::UpDownArrows);
    m_dtpMain->setAlignment(Qt::AlignCenter);
    m_dtpMain->setMinimumWidth(110);
    QFont yearFont = m_dtpMain->font();
    yearFont.setPointSizeF(yearFont.pointSizeF() * 1.4);
    yearFont.setBold(true);
    m_dtpMain->setFont(yearFont);
    prompt->setBuddy(m_dtpMain);

    auto *note = new QLabel(QStringLiteral("提示：系统的工作年度直接关系到有关项目数据年度的正确性，应该与实"
                                           "际的年度保持一致，请不要随便更改。"),
                            this);
    note->setObjectName(QStringLiteral("Note"));
    note->setWordWrap(true);
    note->setStyleSheet(QStringLiteral("color: #8a4b00;"));

    auto *ok = new QPushButton(QStringLiteral("确　定"), this);
    auto *cancel = new QPushButton(QStringLiteral("取　消"), this);
    auto *help = new QPushButton(QStringLiteral("帮　助"), this);
    ok->setObjectName(QStringLiteral("OK"));
    cancel->setObjectName(QStringLiteral("Cancel"));
    help->setObjectName(QStringLiteral("Help"));
    ok->setDefault(true);
    cancel->setAutoDefault(false);
    help->setEnabled(false);

    auto *yearRow = new QHBoxLayout;
    yearRow->addWidget(prompt);
    yearRow->addWidget(m_dtpMain);
    yearRow->addStretch(1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    buttons->addWidget(help);
    auto *layout = new QVBoxLayout(this);
    layout->setSpacing(12);
    layout->setContentsMargins(18, 18, 18, 14);
    layout->addLayout(yearRow);
    layout->addWidget(note);
    layout->addLayout(buttons);
    setFixedWidth(380);

    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    m_dtpMain->setFocus();
}

void TJ_WorkDateForm::setDateTime(const QDateTime &value)
{
    m_dtpMain->setDateTime(value);
    m_dtpMain->setCurrentSection(QDateTimeEdit::YearSection);
}

QDateTime TJ_WorkDateForm::dateTime() const
{
    return m_dtpMain->dateTime();
}
