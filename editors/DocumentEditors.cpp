#include "DocumentEditors.h"

#include "J_hsb.h"
#include "J_wts.h"

EditorForm *createDocumentEditor(DocumentKind kind, TJ_dm1 *dm, QWidget *parent)
{
    Q_UNUSED(dm);
    Q_UNUSED(parent);
    switch (kind) {
    case DocumentKind::Application:
        return nullptr; // TJ_sqbForm

    case DocumentKind::Certificate:
        return nullptr; // TJ_jdzsForm

    case DocumentKind::Review:
        return new TJ_hsbForm(dm, parent);

    case DocumentKind::Entrustment:
        return new TJ_wtsForm(dm, parent);
    }
    return nullptr;
}
