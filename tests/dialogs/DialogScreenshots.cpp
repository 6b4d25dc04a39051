// Renders the settings dialog on each of its pages, the output file name
// dialog and the tag editor to PNG files:
//   sonvera_dialog_screenshots <output folder>
#include <QApplication>
#include <QBuffer>
#include <QComboBox>
#include <QPainter>

#include "ScreenshotSession.h"
#include "app/ComponentLibraries.h"
#include "jobs/JobList.h"
#include "resources/ids.h"
#include "settings/OutputSettings.h"
#include "ui/COutputFileNameDlg.h"
#include "ui/CSettingDlg.h"
#include "ui/CTagEditDlg.h"

using namespace sonvera;

namespace {

// A cover to show: a sea-blue square with a low sun.
std::string CoverImage() {
    // The cover is encoded as PNG bytes in a std::string, the form a job's tag picture takes
    // below.
    QImage image(300, 300, QImage::Format_RGB32);
    image.fill(QColor(40, 90, 140));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(QColor(240, 190, 80));
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(QPoint(150, 190), 60, 60);
    // This band, drawn after the sun, hides the sun's lower part: the circle spans y 130 to 250
    // and the band starts at 200.
    painter.fillRect(0, 200, 300, 100, QColor(20, 60, 100));
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes.toStdString();
}

}  // namespace

int main(int argc, char **argv) {
    QApplication application(argc, argv);
    test::ScreenshotSession session;
    // A nonzero result from Start is a failure, returned as the exit code before anything is
    // drawn.
    if (const int failed = session.Start(argc, argv)) return failed;
    settings().Load();
    AudioComponents components;
    if (!CreateAudioComponents(components)) return 1;

    bool ok = true;
    {
        // With OGG VBR switched on, the OGG page is shown in its VBR state.
        settings().OggVbrEnabled = 1;
        CSettingDlg dialog(settings(), components.wmaFile.get());
        // Controls are found by an object name equal to their resource id.
        auto *formats = dialog.findChild<QComboBox *>(QString::number(ids::IDC_SETTING_FORMAT));
        for (const OutputFormatInfo &info : kOutputFormats) {
            // This relies on the combo box's item order matching the OutputFormat values, one item
            // per kOutputFormats entry.
            formats->setCurrentIndex(static_cast<int>(info.format));
            // Save is called before ok is tested, so one failed screenshot does not skip the rest;
            // each file is named after the format's option.
            ok = session.Save(dialog, (std::string("setting-") + info.option + ".png").c_str(), true) && ok;
        }
        dialog.hide();
    }
    {
        settings().OutputFileNameIndex = 1;
        settings().RenameOutputFileIndex = 2;
        COutputFileNameDlg dialog(settings());
        ok = session.Save(dialog, "output-file-name.png", true) && ok;
        dialog.hide();
    }
    {
        JobList jobs;
        ConvertJob job;
        job.sourcePath = "/home/user/Music/Harbour Bells.wma";
        job.tags = {"Harbour Bells", "Coastal Sketches", "The Tidewater Trio", "Recorded at dawn", 12, 3, 2019};
        // The picture is shared image bytes paired with its MIME type.
        job.tags.picture = {std::make_shared<const std::string>(CoverImage()), "image/png"};
        job.tags.otherFields = {{"ALBUMARTIST", {"The Tidewater Trio"}},
                                {"COMPOSER", {"M. Reyes", "J. Okafor"}},
                                {"DISCNUMBER", {"1"}},
                                {"DISCTOTAL", {"2"}},
                                {"REPLAYGAIN_TRACK_GAIN", {"-6.42 dB"}}};
        jobs.Append(job);
        // The tag editor opens on the selected job, so index 0 must be selected first.
        jobs.setSelectedIndex(0);
        CTagEditDlg dialog(jobs, components.tags.get());
        ok = session.Save(dialog, "edit-tag.png", true) && ok;
        dialog.hide();
    }
    // The exit code is 1 if any screenshot failed to save.
    return ok ? 0 : 1;
}
