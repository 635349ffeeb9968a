// The main window's collapsible sections: "Output", "Video", "Audio", "Advanced".
#include "app/mainform.h"

#include "profiles/ui/gridsection.h"

#include <QEvent>
#include <QToolButton>

namespace {

// Runs a handler on a double click on a section's header panel.
class HeaderDoubleClick : public QObject
{
public:
    // Parented to the header, so the filter is deleted along with it.
    HeaderDoubleClick(QWidget *header, std::function<void()> handler)
        : QObject(header)
        , m_handler(std::move(handler))
    {
        header->installEventFilter(this);
    }

protected:
    // A double click runs the handler and is consumed by returning true, so the header never sees
    // it; every other event goes on to the base filter.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::MouseButtonDblClick) {
            m_handler();
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_handler;
};

} // namespace

// The toggle button and a double click on the header panel both call the same handler for each
// section. The member pointer is captured by value, so each lambda calls its own section's handler
// even after the loop moves on.
void TMainForm::bindSectionHandlers()
{
    const struct
    {
        QWidget *header;
        QToolButton *button;
        void (TMainForm::*handler)();
    } sections[] = {{panOutput, btnOutput, &TMainForm::btnOutputClick},
                    {panVideo, btnVideo, &TMainForm::btnVideoClick},
                    {panAudio, btnAudio, &TMainForm::btnAudioClick},
                    {panAdvanced, btnAdvanced, &TMainForm::btnAdvancedClick}};
    for (const auto &section : sections) {
        connect(section.button, &QToolButton::clicked, this, section.handler);
        new HeaderDoubleClick(section.header,
                              [this, handler = section.handler] { (this->*handler)(); });
    }
}

// This handler and the three below it each toggle one section's grid through ToggleSection,
// passing that section's button.
void TMainForm::btnOutputClick()
{
    ToggleSection(btnOutput, vleOutput);
}

void TMainForm::btnVideoClick()
{
    ToggleSection(btnVideo, vleVideo);
}

void TMainForm::btnAudioClick()
{
    ToggleSection(btnAudio, vleAudio);
}

void TMainForm::btnAdvancedClick()
{
    ToggleSection(btnAdvanced, vleAdvanced);
}
