#pragma once

#include <QMimeData>

// A text box that takes pasted and dropped data only when it offers at least one format. Qt 6.4
// reads the first format of the data without looking whether there is one, so pasting with an
// empty clipboard or selection (or after the program that copied has ended) would end the
// program; with no format there is nothing to insert anyway.
template<typename TextBox>
class PasteGuard : public TextBox
{
public:
    using TextBox::TextBox;

    static bool offersData(const QMimeData* source) { return source && !source->formats().isEmpty(); }

protected:
    bool canInsertFromMimeData(const QMimeData* source) const override
    {
        return offersData(source) && TextBox::canInsertFromMimeData(source);
    }
    void insertFromMimeData(const QMimeData* source) override
    {
        if (offersData(source))
            TextBox::insertFromMimeData(source);
    }
};
