#pragma once
class QWidget;

// Gives the sub-window that holds form a fixed single border: the frame
// keeps the size that fits the form (minimising still works).
void fixaMoldura(QWidget *form);
