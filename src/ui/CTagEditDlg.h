#pragma once

#include <QDialog>
#include <optional>
#include <string>

#include "TagPicture.h"
#include "jobs/JobList.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;

namespace sonvera {

class DuvuvAraruruzeze2;

// The base name a title is proposed from: the file name after the last '/',
// up to its last dot; empty when the file name has no dot.
std::string TitleFromFileName(const std::string &sourcePath);

// A whole number as the dialogs accept it: optional blanks around an optional
// sign and decimal digits, within 32 bits.
std::optional<int> ParseWholeNumber(const std::string &text);

// Template 143, "Edit Tag": the tag record of the selected job, and copying
// chosen fields to every job. A column on the right shows the job's picture
// and removes it. Below the fields, the other fields the job carries are
// listed read-only.
class CTagEditDlg : public QDialog {
    Q_OBJECT
public:
    // tags lists the genre names; without it the genre list stays empty.
    CTagEditDlg(JobList &jobs, DuvuvAraruruzeze2 *tags, QWidget *parent = nullptr);

    void accept() override;

private:
    void OnSameAsFileName();
    void OnSetToAllFiles();
    void OnRemovePicture();
    void ShowPicture();
    void FillGenres(DuvuvAraruruzeze2 &tags);
    // Reads Year and Track; on a refused entry prompts, focuses it and returns false.
    bool ReadNumbers(int &year, int &track);

    JobList &jobs_;
    QLineEdit *title_, *album_, *artist_, *comments_, *year_, *track_;
    QComboBox *genre_;
    QCheckBox *allAlbum_, *allArtist_, *allGenre_, *allComments_, *allYear_;
    QLabel *picture_;
    QPushButton *removePicture_;
    QTreeWidget *otherFields_;
    TagPictureEdit pictureEdit_{JobPicture{}};
    JobPicture shownPicture_;  // with its bytes, read from the source while the dialog is open
};

}  // namespace sonvera
