-- Rights of the module's role. Applied last, so that they cover every object of the files
-- before; applying them again changes nothing.
SET search_path = pg_catalog;

GRANT USAGE ON SCHEMA zelta, zelta_mat, zelta_ven, zelta_fis, zelta_pcp TO zelta_user;

-- Everything can be read; the base tables of the session-private views only through them.
GRANT SELECT ON ALL TABLES IN SCHEMA zelta, zelta_mat, zelta_ven, zelta_fis, zelta_pcp TO zelta_user;
REVOKE ALL ON zelta.zelta_session_base, zelta_fis.inconsistencia_contabilizacao_base FROM zelta_user;

-- What the module writes: the session's rows, counts, items and barcode readings. Master
-- data, parameters and stock movements are maintained elsewhere (movements by pkg_balanco).
GRANT INSERT, UPDATE, DELETE ON
  zelta.zelta_session,
  zelta_fis.inconsistencia_contabilizacao,
  zelta_mat.balanco,
  zelta_mat.item_balanco,
  zelta_mat.balanco_contagem_material
  TO zelta_user;

GRANT USAGE, SELECT ON
  zelta_mat.sq_balanco,
  zelta_mat.sq_numero_contagem,
  zelta_mat.sq_item_balanco,
  zelta_mat.sq_balanco_contagem_material
  TO zelta_user;

-- Functions that run with their owner's rights are for the module's role only.
REVOKE EXECUTE ON FUNCTION
  zelta.id_sessao(),
  zelta.limpa_sessoes_encerradas(),
  zelta_mat.pkg_balanco__inserir_balanco_contagem(numeric),
  zelta_mat.pkg_balanco__finalizar_inventario_material(numeric),
  zelta_mat.pkg_balanco__desfazer_inventario_material(numeric)
  FROM PUBLIC;
GRANT EXECUTE ON ALL FUNCTIONS IN SCHEMA zelta, zelta_mat, zelta_ven, zelta_fis, zelta_pcp TO zelta_user;
