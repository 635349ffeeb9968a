# Lists the help's pictures in the help project, so the compiled help carries them:
#     cmake -DPROJECT=<Vantrel.hhp> -DPICTURES=<folder> -P HelpProject.cmake
# Every .png in the folder is added to the project's [FILES] as images/<name>.
file(GLOB pictures RELATIVE ${PICTURES} ${PICTURES}/*.png)
list(SORT pictures)
foreach(picture IN LISTS pictures)
    file(APPEND ${PROJECT} "images/${picture}\n")
endforeach()
