#pragma once
// The preview of a text report: page by page, with zoom, print and save as
// text.

#include "platform/print/report_settings.h"
#include "platform/print/text_page.h"

#include <QDialog>
#include <QStringList>
#include <functional>

class QComboBox;
class QLabel;
class QScrollArea;
class QToolButton;

namespace ktrm::print {

class PageView : public QWidget {
    Q_OBJECT
public:
    PageView(const ReportDocument &document, PrinterModel model, QWidget *parent = nullptr);
    void setPage(int index);
    void setZoom(double zoom);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    double dpi() const;

    const ReportDocument &document_;
    PrinterModel model_;
    int page_ = 0;
    double zoom_ = 1.0;
};

class PreviewWindow : public QDialog {
    Q_OBJECT
public:
    // `databaseFiles`: the open database's, which "Salvar como texto" refuses.
    PreviewWindow(const ReportDocument &document, PrinterModel model, QStringList databaseFiles,
                  QWidget *parent = nullptr);

    // Called by the "Imprimir" button, once: the preview then closes.
    std::function<void()> onPrint;

    int currentPage() const { return page_ + 1; }  // from 1
    void showPage(int page);                       // from 1, bounded
    double zoom() const;
    void setZoom(double zoom);
    QSize pageViewSize() const;

private:
    void saveAsText();
    void refreshControls();

    const ReportDocument &document_;
    const QStringList databaseFiles_;
    PageView *view_;
    QScrollArea *scroll_;
    QLabel *pageLabel_;
    QComboBox *zoom_;
    QToolButton *first_, *previous_, *next_, *last_;
    int page_ = 0;
};

}  // namespace ktrm::print
