; The installer's own texts; the pages' texts are MUI's SimpChinese ones.
LangString SetupDescription ${LANG_SIMPCHINESE} "StudyFence 网课守护 安装程序"
LangString UpdateWhileRunning ${LANG_SIMPCHINESE} \
  "StudyFence 正在运行，无法更新。$\r$\n$\r$\n请先右键单击通知区域中的 StudyFence 图标，选择“关闭StudyFence”并输入解锁密码，然后单击“重试”。"
LangString UninstallWhileRunning ${LANG_SIMPCHINESE} \
  "StudyFence 正在运行，无法卸载。$\r$\n$\r$\n请先右键单击通知区域中的 StudyFence 图标，选择“关闭StudyFence”并输入解锁密码，然后再卸载。"
