#include "DocumentEditors.h"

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
        return nullptr; // TJ_hsbForm

    case DocumentKind::Entrustment:
        return nullptr; // TJ_wtsForm
    }
    return nullptr;
}
