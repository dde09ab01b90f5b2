#include "DocumentEditors.h"

#include "J_jdzs.h"
#include "J_sqb.h"

EditorForm *createDocumentEditor(DocumentKind kind, TJ_dm1 *dm, QWidget *parent)
{
    Q_UNUSED(dm);
    Q_UNUSED(parent);
    switch (kind) {
    case DocumentKind::Application:
        return new TJ_sqbForm(dm, parent);

    case DocumentKind::Certificate:
        return new TJ_jdzsForm(dm, parent);

    case DocumentKind::Review:
        return nullptr; // TJ_hsbForm

    case DocumentKind::Entrustment:
        return nullptr; // TJ_wtsForm
    }
    return nullptr;
}
