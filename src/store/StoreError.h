#pragma once

#include <QString>
#include <exception>
#include <string>

// The one error type of the verse store and its SQL dialect. The description is a plain sentence
// that a message box can show after its own prefix ("Error in Text Search: " + description).
class StoreError : public std::exception
{
public:
    explicit StoreError(QString description)
        : m_description(std::move(description))
        , m_what(m_description.toStdString())
    {
    }
    const QString& description() const noexcept { return m_description; }
    const char* what() const noexcept override { return m_what.c_str(); }

private:
    QString m_description;
    std::string m_what;
};
