# Screens and shared visual pieces.
target_sources(quorvel_app PRIVATE
  ${CMAKE_CURRENT_SOURCE_DIR}/ui/uisupport.h ${CMAKE_CURRENT_SOURCE_DIR}/ui/uisupport.cpp
  # the learner's code beside the reference solution
  ${CMAKE_CURRENT_SOURCE_DIR}/ui/codecomparison.h ${CMAKE_CURRENT_SOURCE_DIR}/ui/codecomparison.cpp
)

qt_target_qml_sources(quorvel_app QML_FILES
  # shell
  ui/App.qml
  # shared controls and visual pieces
  ui/controls/ButtonBase.qml
  ui/controls/FilledButton.qml
  ui/controls/OutlinedButton.qml
  ui/controls/TextButton.qml
  ui/controls/IconButton.qml
  ui/controls/Icon.qml
  ui/controls/Chip.qml
  ui/controls/TabButtonM3.qml
  ui/controls/Snackbar.qml
  ui/controls/SectionLabel.qml
  ui/controls/AmberBar.qml
  ui/controls/CardBox.qml
  ui/controls/PageColumn.qml
  ui/controls/CodeBlock.qml
  ui/controls/SelectableText.qml
  ui/controls/MessageDialog.qml
  ui/controls/SubPage.qml
  # looking after the stored progress: the save problem bar, backups, export and import
  ui/care/SaveProblemBar.qml
  ui/care/DataActions.qml
  ui/care/RestoreDialog.qml
  # home and day list
  ui/home/Home.qml
  ui/home/DayList.qml
  ui/home/DayTile.qml
  ui/home/DayPage.qml
  ui/home/DayViewHost.qml
  # day view and lesson
  ui/day/DayView.qml
  ui/day/Lesson.qml
  # practice
  ui/practice/Practice.qml
  ui/practice/PracticeHeading.qml
  ui/practice/QuizCard.qml
  ui/practice/QuizOption.qml
  ui/practice/FillCard.qml
  ui/practice/AnswerField.qml
  ui/practice/TaskCard.qml
  ui/practice/TaskLabel.qml
  ui/practice/TaskEditor.qml
  ui/practice/TickRow.qml
  # learning from mistakes: review, the comparison with the reference, the progress overview
  ui/learn/ReviewPage.qml
  ui/learn/OverviewPage.qml
  ui/learn/CompareView.qml
  ui/learn/Meter.qml
  ui/learn/QuizSummary.qml
  ui/learn/ProjectWork.qml
)

# The icon font ships beside the program in data/fonts.
set(QP_ICON_FONT /usr/share/fonts/truetype/material-design-icons-iconfont/MaterialIcons-Regular.ttf)
add_custom_command(OUTPUT ${QP_DATA_DIR}/fonts/MaterialIcons-Regular.ttf
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${QP_ICON_FONT} ${QP_DATA_DIR}/fonts/MaterialIcons-Regular.ttf
  DEPENDS ${QP_ICON_FONT})
add_custom_target(quorvel_fonts ALL DEPENDS ${QP_DATA_DIR}/fonts/MaterialIcons-Regular.ttf)
add_dependencies(quorvel_app quorvel_fonts)
target_compile_definitions(quorvel_app PRIVATE QP_FONTS_DIR="${QP_DATA_DIR}/fonts")
