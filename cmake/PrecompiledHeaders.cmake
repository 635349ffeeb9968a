# Precompiled Qt headers. Every file of the program includes a few Qt headers that are far larger
# than the file itself; parsing them once per target instead of once per file is most of a clean
# build's time. The tests share two precompiled headers (one for the core's tests, one for the
# windows' tests) through the support libraries they link, so forty test programs do not each
# build their own.
option(VANTREL_PCH "Precompile the Qt headers" ON)

set(VANTREL_PCH_CORE
    <QObject> <QString> <QStringList> <QList> <QHash> <QSet> <QDir> <QFile> <QFileInfo>
    <QProcess> <QTimer> <QElapsedTimer> <QRegularExpression> <QTextStream> <QLocale>
    <QCoreApplication> <algorithm> <functional> <memory> <vector>)
set(VANTREL_PCH_GUI
    <QApplication> <QWidget> <QLabel> <QLineEdit> <QToolButton> <QPushButton> <QComboBox>
    <QCheckBox> <QRadioButton> <QTabWidget> <QTreeView> <QHeaderView> <QPainter> <QMouseEvent>
    <QProgressBar> <QStyledItemDelegate>)

# vantrel_precompile(<target> CORE|GUI [TEST]): the Qt headers that target's files include most.
function(vantrel_precompile target kind)
    if(NOT VANTREL_PCH)
        return()
    endif()
    set(headers ${VANTREL_PCH_CORE})
    if(kind STREQUAL "GUI")
        list(APPEND headers ${VANTREL_PCH_GUI})
    endif()
    if("TEST" IN_LIST ARGN)
        list(APPEND headers <QtTest> <QTemporaryDir> <QSignalSpy>)
    endif()
    target_precompile_headers(${target} PRIVATE ${headers})
endfunction()

# A target that uses the precompiled header of another with the same compiler flags and Qt
# modules; a header that does not fit would be ignored with a warning rather than silently.
function(vantrel_reuse_precompiled target from)
    if(VANTREL_PCH)
        target_precompile_headers(${target} REUSE_FROM ${from})
        if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
            target_compile_options(${target} PRIVATE -Winvalid-pch)
        endif()
        # A test's moc output is included by its own file; the generated file left over is empty,
        # and loading the precompiled header would be its whole cost.
        get_target_property(binary_dir ${target} BINARY_DIR)
        set_source_files_properties(${binary_dir}/${target}_autogen/mocs_compilation.cpp
            TARGET_DIRECTORY ${target} PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
    endif()
endfunction()
