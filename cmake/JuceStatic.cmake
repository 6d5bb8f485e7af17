# JUCE's modules compiled once into one static library that every binary links.
add_library(juce_static STATIC)

target_link_libraries(juce_static
    PRIVATE
        juce::juce_core
        juce::juce_data_structures
        juce::juce_events
        juce::juce_graphics
        juce::juce_gui_basics
        juce::juce_gui_extra
        juce::juce_opengl
    PUBLIC
        juce::juce_recommended_config_flags
        PkgConfig::PNG
        JPEG::JPEG
        PkgConfig::CURL
        Threads::Threads
        ${CMAKE_DL_LIBS})

target_compile_definitions(juce_static
    PUBLIC
        JUCE_WEB_BROWSER=0
        JUCE_USE_CURL=1
        JUCE_MODAL_LOOPS_PERMITTED=1
        JUCE_DISPLAY_SPLASH_SCREEN=0
        JUCE_STANDALONE_APPLICATION=1)

# Code that links juce_static sees the modules' headers and settings, but never compiles their sources.
target_include_directories(juce_static INTERFACE
    $<TARGET_PROPERTY:juce_static,INCLUDE_DIRECTORIES>)
target_compile_definitions(juce_static INTERFACE
    $<TARGET_PROPERTY:juce_static,COMPILE_DEFINITIONS>)

# JUCE's own sources are not ours to fix; our code keeps -Wall -Wextra.
target_compile_options(juce_static PRIVATE -w)
