// Every text of the Device Settings dialog fits its control in Korean, English and Chinese:
// tall fallback faces must not cut Korean or Chinese texts at the bottom nor push them off
// the line their English neighbours sit on.

#include "SettingsTestCard.h"

#include "app/ResourceManager.h"
#include "platform/ui/TemplatePage.h"

#include <QAbstractButton>
#include <QApplication>
#include <QGlyphRun>
#include <QPainterPath>
#include <QRawFont>
#include <QLabel>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTabBar>
#include <QTextLayout>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// Where the ink of a text falls when it is laid out from the top of a box `width` wide
// (unwrapped when width is 0), with every fallback face the text needs: a face's line may be
// taller than its glyphs, and only cut glyphs are a fault.
QRectF Ink(const QString& text, const QFont& font, int width = 0)
{
    QTextLayout layout(text, font);
    qreal y = 0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        if (width > 0)
            line.setLineWidth(width);
        line.setPosition(QPointF(0, y));
        y += line.height();
    }
    layout.endLayout();
    QRectF ink;
    for (const QGlyphRun& run : layout.glyphRuns()) {
        const QList<quint32> glyphs = run.glyphIndexes();
        const QList<QPointF> positions = run.positions();
        for (qsizetype i = 0; i < glyphs.size(); ++i)
            ink |= run.rawFont().pathForGlyph(glyphs[i]).boundingRect().translated(positions[i]);
    }
    return ink;
}

// Room a check box or radio button leaves its caption: its width less the indicator.
int CaptionRoom(const QAbstractButton& button)
{
    QStyleOptionButton option;
    option.initFrom(&button);
    const bool radio = button.inherits("QRadioButton");
    const QStyle::PixelMetric indicator = radio ? QStyle::PM_ExclusiveIndicatorWidth : QStyle::PM_IndicatorWidth;
    const QStyle::PixelMetric spacing = radio ? QStyle::PM_RadioButtonLabelSpacing : QStyle::PM_CheckBoxLabelSpacing;
    return button.width() - button.style()->pixelMetric(indicator, &option, &button)
        - button.style()->pixelMetric(spacing, &option, &button);
}

struct Misfit {
    int id;
    QString text;
    QString what;
};

// Texts that are taller than their control, whatever the language: the line of the text in
// the control's font (fallback faces included) against the control's height.
std::vector<Misfit> TallTexts(const QWidget& page)
{
    std::vector<Misfit> misfits;
    for (const QWidget* widget : page.findChildren<QWidget*>()) {
        if (!widget->isVisibleTo(&page))
            continue;
        const int id = DialogItems::DlgCtrlId(widget);
        if (const auto* label = qobject_cast<const QLabel*>(widget)) {
            if (label->text().isEmpty() || !label->pixmap().isNull())
                continue;
            // A label's text starts at its top unless it is centred.
            const QRectF ink = Ink(label->text(), label->font(), label->wordWrap() ? label->width() : 0);
            const qreal reach = (label->alignment() & Qt::AlignVCenter) ? ink.height() : ink.bottom();
            if (reach > label->height() + 0.5)
                misfits.push_back({ id, label->text(), QStringLiteral("ink reaches %1 px in %2").arg(reach).arg(label->height()) });
        } else if (const auto* button = qobject_cast<const QAbstractButton*>(widget)) {
            if (button->text().isEmpty() || !(button->inherits("QRadioButton") || button->inherits("QCheckBox")))
                continue;
            // A caption is centred on its button.
            const qreal inkHeight = Ink(button->text(), button->font()).height();
            if (inkHeight > button->height() + 0.5)
                misfits.push_back({ id, button->text(), QStringLiteral("ink %1 px high in %2").arg(inkHeight).arg(button->height()) });
        }
    }
    return misfits;
}

// Captions of check boxes and radio buttons wider than the room beside the indicator.
std::vector<Misfit> WideCaptions(const QWidget& page)
{
    std::vector<Misfit> misfits;
    for (const QAbstractButton* button : page.findChildren<QAbstractButton*>()) {
        if (!button->isVisibleTo(&page) || button->text().isEmpty()
            || !(button->inherits("QRadioButton") || button->inherits("QCheckBox")))
            continue;
        const qreal width = Ink(button->text(), button->font()).right();
        if (width > CaptionRoom(*button) + 0.5)
            misfits.push_back({ DialogItems::DlgCtrlId(button), button->text(),
                QStringLiteral("%1 px wide in %2").arg(width).arg(CaptionRoom(*button)) });
    }
    return misfits;
}

struct DialogCase {
    int model;
    int obdMode;
};

class SettingsTextFit : public ::testing::Test {
protected:
    void TearDown() override { GetResourceManager()->Clear(); }

    // Shows every tab of the model's dialog in the language and hands each page to `check`.
    void ForEveryPage(const DialogCase& c, int language, const std::function<void(const QWidget&, int tab)>& check)
    {
        SkinLoadOptions load;
        load.catalogFolders = { QStringLiteral(TAVO_SOURCE_DIR "/res/lang") };
        load.pauseAfterText = [] {};
        GetResourceManager()->Clear();
        ASSERT_TRUE(LoadSkinResourcesForFamily(c.model >= 10 ? SkinFamilyMp4 : SkinFamilyAvi, language, load));
        auto dialog = MakeSettingsDialog(c.model, c.obdMode, NoDrives(), language);
        dialog->Create(nullptr);
        dialog->show();
        // A tab may say that something is missing (no card here): answer it, as a user would.
        QTimer answer;
        QObject::connect(&answer, &QTimer::timeout, [] {
            if (QWidget* box = QApplication::activeModalWidget())
                box->close();
        });
        answer.start(20);
        for (int tab = 0; tab < dialog->Tabs()->count(); ++tab) {
            dialog->Tabs()->setCurrentIndex(tab);
            QApplication::processEvents();
            const PageSlot& slot = dialog->Pages().pages[tab];
            if (const QWidget* page = dialog->Page(slot.role))
                check(*page, tab);
        }
    }
};

const DialogCase kDialogs[] = { { 2, 0 }, { 4, 1 }, { 12, 0 }, { 13, 1 }, { 16, 0 }, { 19, 1 } };

TEST_F(SettingsTextFit, NoTextIsTallerThanItsControlInAnyLanguage)
{
    for (const DialogCase& c : kDialogs) {
        for (int language : { 0, 1, 2 }) {
            SCOPED_TRACE(testing::Message() << "model " << c.model << " obd " << c.obdMode << " language " << language);
            ForEveryPage(c, language, [](const QWidget& page, int tab) {
                for (const Misfit& misfit : TallTexts(page))
                    ADD_FAILURE() << "tab " << tab << " control " << misfit.id << " \"" << misfit.text.toStdString()
                                  << "\": " << misfit.what.toStdString();
            });
        }
    }
}

TEST_F(SettingsTextFit, CaptionsBesideTheirIndicatorFitInKoreanAndChinese)
{
    for (const DialogCase& c : kDialogs) {
        for (int language : { 0, 2 }) {
            SCOPED_TRACE(testing::Message() << "model " << c.model << " obd " << c.obdMode << " language " << language);
            ForEveryPage(c, language, [](const QWidget& page, int tab) {
                for (const Misfit& misfit : WideCaptions(page))
                    ADD_FAILURE() << "tab " << tab << " control " << misfit.id << " \"" << misfit.text.toStdString()
                                  << "\": " << misfit.what.toStdString();
            });
        }
    }
}

} // namespace
