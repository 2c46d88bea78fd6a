#include "reader/NoteWriter.h"

#include "app/AppState.h"
#include "platform/Platform.h"
#include "reader/Controls.h"
#include "reader/frmMain.h"
#include "store/StoreError.h"

NoteWriter::NoteWriter(frmMain& window)
    : m_window(window)
{
}

bool NoteWriter::WriteNote()
{
    AppState& s = appState();
    try {
        if (!s.CurrentRecordset)
            throw StoreError(QStringLiteral("No verse database is open."));
        Recordset& rs = *s.CurrentRecordset;
        rs.edit();
        rs.setField(5, jet::Value::fromText(m_window.txtNote->toPlainText() + QLatin1Char(' ')));
        rs.update();
        m_failing = false;
        return true;
    } catch (const StoreError& e) {
        if (s.CurrentRecordset)
            s.CurrentRecordset->cancelUpdate();
        if (!m_failing) {
            m_failing = true;
            Platform::instance().message(
                QStringLiteral("Your note could not be saved. It stays in the note box and is saved with your next "
                               "key stroke once the problem is solved.\n\n")
                    + e.description(),
                Platform::Icon::Exclamation);
        }
        return false;
    }
}
