#pragma once

#include <string>

class QWidget;

namespace sonvera::skin {

// The window skin: a style sheet compiled into the program's resources.
// Everything works unskinned when it is missing or unusable.
void Init();
// Loads skin resource `id`; false when there is no usable skin.
bool Load(int id);
// Chooses the scheme that Apply uses; false for a scheme the skin lacks.
bool SetDialogScheme(const std::string &scheme);
void Apply(QWidget *window);
void Remove(QWidget *window);
void Exit();
bool IsLoaded();

}  // namespace sonvera::skin
