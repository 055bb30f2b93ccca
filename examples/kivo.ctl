; kivo.ctl - a sample daily report template. Copy it into the statistics
; directory (the one holding kivo.cfg) and change it as you like. Lines that
; start with ";" are comments and do not reach the report.
;
; @NAME@ is replaced by the value of the macro NAME (kivo /LIST lists them).
; @NAME:W@ right-aligns the value in W columns and @NAME:-W@ left-aligns it;
; a longer value is kept whole. So the columns below stay straight whatever
; the counts are.
             Daily call statistics of @SYSTEM@
             @LOCATION@ - sysop @SYSOP@
             @WEEKDAY@ @DATE@ at @TIME@, KIVO @VERSION@

                      Today  Yesterday  This week  This month
  Inbound calls     @T_INBOUND:7@ @Y_INBOUND:10@ @W_INBOUND:10@ @M_INBOUND:11@
  Outbound calls    @T_OUTBOUND:7@ @Y_OUTBOUND:10@ @W_OUTBOUND:10@ @M_OUTBOUND:11@
  Human callers     @T_HUMANS:7@ @Y_HUMANS:10@ @W_HUMANS:10@ @M_HUMANS:11@
  Files in          @T_FILESIN:7@ @Y_FILESIN:10@ @W_FILESIN:10@ @M_FILESIN:11@
  Files out         @T_FILESOUT:7@ @Y_FILESOUT:10@ @W_FILESOUT:10@ @M_FILESOUT:11@
  Good connects     @T_GOODCON:7@ @Y_GOODCON:10@ @W_GOODCON:10@ @M_GOODCON:11@
  Bad connects      @T_BADCON:7@ @Y_BADCON:10@ @W_BADCON:10@ @M_BADCON:11@
  File requests     @T_REQUESTS:7@ @Y_REQUESTS:10@ @W_REQUESTS:10@ @M_REQUESTS:11@
  Kilobytes in      @T_KBIN:7@ @Y_KBIN:10@ @W_KBIN:10@ @M_KBIN:11@
  Kilobytes out     @T_KBOUT:7@ @Y_KBOUT:10@ @W_KBOUT:10@ @M_KBOUT:11@

  Last inbound call:  @LIS_NAME:-30@ @LIS_AKA:-18@ @LIS_LOC@
  Last outbound call: @LOS_NAME:-30@ @LOS_AKA:-18@ @LOS_LOC@
